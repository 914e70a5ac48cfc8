// What the browser tests and benchmarks share: a static server on loopback
// for build-web/, and Debian's chromium, headless, driven by playwright-core.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const { chromium } = require(path.join(process.env.LONGSHOT_WEB_NODE_MODULES || '', 'playwright-core'));

// --- a static server on loopback ---------------------------------------------

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
function serve(site) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.join(site, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- chromium ------------------------------------------------------------------

function findChromium() {
  if (process.env.LONGSHOT_CHROMIUM) return process.env.LONGSHOT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('No chromium on PATH (apt-get install chromium, or set LONGSHOT_CHROMIUM)');
}

async function launch(viewport) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    // WebGL 2 on the CPU when there is no GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'longshot-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(), headless: true, args,
    viewport: viewport || { width: 1280, height: 720 }, hasTouch: true,
  });
  return { context, userDataDir };
}

// A page whose console lines are kept, with a wait for a line.
async function openPage(context, url, init) {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    if (process.env.LONGSHOT_WEB_VERBOSE) console.log('  console: ' + text);
    for (const w of waiters) if (!w.done && w.re.test(text)) { w.done = true; w.resolve(text); }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  if (init) await page.addInitScript(init);
  page.lines = lines;
  page.waitForLine = (re, ms) => {
    const found = lines.find((l) => re.test(l));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const w = { re, resolve, done: false };
      waiters.push(w);
      setTimeout(() => {
        if (!w.done) {
          w.done = true;
          reject(new Error(`no console line ${re} within ${ms / 1000} s; the last lines:\n    ` +
            lines.slice(-12).join('\n    ')));
        }
      }, ms);
    });
  };
  await page.goto(url);
  return page;
}

module.exports = { serve, launch, openPage };
