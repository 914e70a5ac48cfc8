// Benchmarks of the browser build (reported, never pass or fail): the
// download, the time from opening the page to the main menu, and the frames
// per second of mission 21 through the scope, in headless chromium on its
// software WebGL. Run: scripts/web --bench
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const { serve, launch, openPage } = require('./browser');

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));

// Frames the page drew in `ms`: the game gives the browser one frame each
// time round its loop, so the page's animation frames count the game's.
async function framesPerSecond(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    function tick(now) {
      frames++;
      if (now - start < ms) requestAnimationFrame(tick);
      else resolve(frames / ((now - start) / 1000));
    }
    requestAnimationFrame(tick);
  }), ms);
}

(async () => {
  const files = ['index.html', 'longshot-page.js', 'longshot.js', 'longshot.wasm', 'longshot.data',
    'manifest.webmanifest', 'icon-192.png'];
  let raw = 0, packed = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(site, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`download ${f}: ${(bytes.length / 1e6).toFixed(2)} MB, gzip -9 ${(gz / 1e6).toFixed(2)} MB`);
  }
  console.log(`download total: ${(raw / 1e6).toFixed(2)} MB, gzip -9 ${(packed / 1e6).toFixed(2)} MB`);

  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const { context, userDataDir } = await launch();
  try {
    const t0 = Date.now();
    const page = await openPage(context, base + '?trace=1');
    await page.waitForLine(/^Playing in a window/, 60000);
    const started = Date.now() - t0;
    await page.waitForLine(/scene: loaded main_menu/, 60000);
    const menu = Date.now() - t0;
    console.log(`time to the splash (program loaded, window open): ${(started / 1000).toFixed(2)} s`);
    console.log(`time to the main menu (after the 3 s splash): ${(menu / 1000).toFixed(2)} s`);
    console.log(`main menu: ${(await framesPerSecond(page, 5000)).toFixed(1)} fps`);
    await page.close();

    // Mission 21 played by the pilot, who holds the scope for his long
    // shots: the frames counted while the scope is up (?trace=1 tells).
    const m21 = await openPage(context, base + '?mission=21&pilot=auto&trace=1');
    await m21.waitForLine(/^Playing in a window/, 60000);
    await m21.waitForLine(/ui: shown .*Scope/i, 120000);
    const fps = await framesPerSecond(m21, 3000);
    await m21.screenshot({ path: path.join(site, 'bench-mission-21-scope.png') });
    console.log(`mission 21 through the scope: ${fps.toFixed(1)} fps (3 s from the scope's showing, 1280x720)`);
    await m21.close();
  } finally {
    await context.close();
    server.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
})();
