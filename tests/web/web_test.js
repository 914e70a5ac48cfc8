// The browser build in Debian's chromium, headless, served from 127.0.0.1:
// the page, its save on IndexedDB, touch, and the refusals it must survive.
// Run by scripts/test --web: node tests/web/web_test.js BUILD_WEB_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const { serve, launch, openPage } = require('./browser');

const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));

// --- the UI model's rectangles, from the scene file ------------------------------
// The same rules as engine/ui's RectTransform under a Canvas scaled to its
// reference resolution (width and height matched by matchWidthOrHeight).

function uiRect(scene, objectPath, width, height) {
  let node = { children: scene.objects || scene.children || scene.roots || [] };
  const chain = [];
  for (const name of objectPath.split('/')) {
    node = (node.children || []).find((c) => c.name === name);
    if (!node) throw new Error('no object ' + objectPath + ' in the scene');
    chain.push(node);
  }
  const field = (o, type) => (o.components || []).find((c) => c.type === type);
  const canvas = field(chain[0], 'Canvas').fields;
  const [rw, rh] = canvas.referenceResolution;
  const m = canvas.matchWidthOrHeight || 0;
  const scale = Math.exp((1 - m) * Math.log(width / rw) + m * Math.log(height / rh));
  // The canvas's own rectangle is the screen; children lay out in its units.
  let rect = { x: 0, y: 0, w: width / scale, h: height / scale };
  for (const o of chain.slice(1)) {
    const f = field(o, 'RectTransform').fields;
    const amin = f.anchorMin || [0.5, 0.5], amax = f.anchorMax || [0.5, 0.5];
    const pivot = f.pivot || [0.5, 0.5], pos = f.anchoredPosition || [0, 0], size = f.sizeDelta || [0, 0];
    const x0 = rect.x + amin[0] * rect.w, x1 = rect.x + amax[0] * rect.w;
    const y0 = rect.y + amin[1] * rect.h, y1 = rect.y + amax[1] * rect.h;
    const w = x1 - x0 + size[0], h = y1 - y0 + size[1];
    const px = x0 + (x1 - x0) * pivot[0] + pos[0], py = y0 + (y1 - y0) * pivot[1] + pos[1];
    rect = { x: px - pivot[0] * w, y: py - pivot[1] * h, w, h };
  }
  const colour = field(chain[chain.length - 1], 'Image');
  // In pixels from the top left, as a screenshot reads.
  return { x0: rect.x * scale, x1: (rect.x + rect.w) * scale, y0: height - (rect.y + rect.h) * scale,
    y1: height - rect.y * scale, colour: colour ? colour.fields.color : null };
}

function hexColour(text) {
  const v = text.replace('#', '');
  const c = [0, 2, 4, 6].map((i) => parseInt(v.substr(i, 2) || 'ff', 16));
  return { r: c[0], g: c[1], b: c[2], a: c[3] / 255 };
}

// RGBA pixels of a PNG screenshot, decoded in the page itself.
async function pixelsOf(page, png) {
  const data = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return { w: img.width, h: img.height, px: Array.from(g.getImageData(0, 0, img.width, img.height).data) };
  }, png.toString('base64'));
  data.at = (x, y) => { const i = 4 * (Math.round(y) * data.w + Math.round(x)); return data.px.slice(i, i + 4); };
  return data;
}

// --- the tests -----------------------------------------------------------------------

const results = [];
// LONGSHOT_WEB_ONLY=REGEX runs only the tests whose names match.
const only = process.env.LONGSHOT_WEB_ONLY ? new RegExp(process.env.LONGSHOT_WEB_ONLY) : null;
async function test(name, body) {
  if (only && !only.test(name)) return;
  const t0 = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`[ PASS ] ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`[ FAIL ] ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)\n    ${e.stack || e}`);
  }
}
function check(ok, what) { if (!ok) throw new Error(what); }

const kButtons = ['Canvas/Buttons/PlayButton', 'Canvas/Buttons/SettingButton', 'Canvas/Buttons/RateButton',
  'Canvas/Buttons/MoreGamesButton', 'Canvas/Buttons/ExitButton', 'Canvas/PrivacyPolicyButton'];

// Whether a pixel is the button's colour blended over whatever lies under it.
function looksLike(px, c, slack) {
  const under = (1 - c.a) * 255 + slack;
  return Math.abs(px[0] - c.r * c.a) <= under && Math.abs(px[1] - c.g * c.a) <= under &&
    Math.abs(px[2] - c.b * c.a) <= under;
}

function treeTest() {
  // No web conditional in engine/, kits/ or game/ but the engine's platform files.
  const found = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (/\.(h|hpp|cpp|c)$/.test(e.name)) {
        fs.readFileSync(p, 'utf8').split('\n').forEach((line, i) => {
          if (/^\s*#\s*(if|ifdef|ifndef|elif)\b.*(EMSCRIPTEN|__wasm|WEBGL|LONGSHOT_WEB)/.test(line))
            found.push(`${path.relative(root, p)}:${i + 1}: ${line.trim()}`);
        });
      }
    }
  };
  for (const d of ['engine', 'kits', 'game']) walk(path.join(root, d));
  const outside = found.filter((f) => !f.startsWith('engine/platform/'));
  check(outside.length === 0, 'web conditionals outside app/ and engine/platform/:\n    ' + outside.join('\n    '));
  // The web build compiles every source of the three folders, as the desktop does.
  const cmake = fs.readFileSync(path.join(root, 'app', 'web', 'CMakeLists.txt'), 'utf8');
  for (const d of ['engine', 'kits', 'game'])
    check(new RegExp(`GLOB_RECURSE \\w+ CONFIGURE_DEPENDS \\$\\{ROOT\\}/${d}/\\*\\.cpp`).test(cmake),
      `app/web/CMakeLists.txt does not take every ${d}/ source`);
  check(!/(REMOVE_ITEM|FILTER)\s+(ENGINE|KIT|GAME)_SOURCES/.test(cmake),
    'app/web/CMakeLists.txt leaves out engine, kit or game sources');
}

(async () => {
  await test('engine/, kits/ and game/ are the desktop sources, without web conditionals', treeTest);

  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const mainMenu = JSON.parse(fs.readFileSync(path.join(root, 'content', 'scenes', 'main_menu.json'), 'utf8'));
  const { context, userDataDir } = await launch();
  try {
    await test('the page loads and draws the main menu with its buttons where the UI model puts them', async () => {
      const page = await openPage(context, base + '?trace=1');
      await page.waitForLine(/^Playing in a window: .*WebGL 2/, 60000);
      await page.waitForLine(/scene: loaded main_menu/, 60000);
      await page.waitForTimeout(1500);
      check(await page.isHidden('#loading'), 'the loading bar is still shown');
      const shot = await page.screenshot();
      fs.writeFileSync(path.join(site, 'test-main-menu.png'), shot);
      const px = await pixelsOf(page, shot);
      check(px.w === 1280 && px.h === 720, `the canvas is ${px.w}x${px.h}, not the window's 1280x720`);
      for (const b of kButtons) {
        const r = uiRect(mainMenu, b, px.w, px.h);
        const c = hexColour(r.colour);
        check(r.x1 - r.x0 > 100 && r.y1 - r.y0 > 30, `${b} is ${r.x1 - r.x0}x${r.y1 - r.y0}`);
        // Bands just inside the four edges (clear of the label), and just outside them.
        let inside = 0, insideAll = 0, outside = 0, outsideAll = 0;
        const sample = (x, y, into) => {
          if (into) { insideAll++; inside += looksLike(px.at(x, y), c, 12); }
          else if (x >= 0 && y >= 0 && x < px.w && y < px.h) { outsideAll++; outside += looksLike(px.at(x, y), c, 0); }
        };
        for (let x = r.x0 + 4; x < r.x1 - 4; x += 2) {
          for (const y of [r.y0 + 3, r.y1 - 4]) sample(x, y, true);
          for (const y of [r.y0 - 6, r.y1 + 5]) sample(x, y, false);
        }
        for (let y = r.y0 + 4; y < r.y1 - 4; y += 2) {
          for (const x of [r.x0 + 3, r.x1 - 4]) sample(x, y, true);
          for (const x of [r.x0 - 6, r.x1 + 5]) sample(x, y, false);
        }
        check(inside / insideAll > 0.95, `${b}: only ${inside} of ${insideAll} pixels inside its rectangle have its colour`);
        check(outside / outsideAll < 0.5, `${b}: ${outside} of ${outsideAll} pixels outside its rectangle have its colour`);
      }
      await page.close();
    });

    await test('a synthetic touch on PLAY opens mode selection', async () => {
      const page = await openPage(context, base + '?trace=1');
      await page.waitForLine(/scene: loaded main_menu/, 60000);
      await page.waitForTimeout(500);
      const r = uiRect(mainMenu, 'Canvas/Buttons/PlayButton', 1280, 720);
      await page.touchscreen.tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
      await page.waitForLine(/scene: loaded mode_selection/, 20000);
      await page.close();
    });

    await test('the pointer is held while aiming; when the browser lets it go the game pauses as for the desktop\'s Esc', async () => {
      const mission = JSON.parse(fs.readFileSync(path.join(root, 'content', 'scenes', 'mission.json'), 'utf8'));
      const locked = () => page.evaluate(() => document.pointerLockElement === document.getElementById('canvas'));
      const page = await openPage(context, base + '?mission=2&trace=1');
      await page.waitForLine(/ui: shown UiCanvas\/ObjectivePanel/, 60000);
      await page.waitForTimeout(1000);
      // The objective's OK by touch starts the mission; a click on open ground aims.
      const ok = uiRect(mission, 'UiCanvas/ObjectivePanel/OkButton', 1280, 720);
      await page.touchscreen.tap((ok.x0 + ok.x1) / 2, (ok.y0 + ok.y1) / 2);
      await page.waitForLine(/ui: hidden UiCanvas\/ObjectivePanel/, 10000);
      // The game asks for the pointer after the click that aims; the browser
      // grants it in the next press of a button or key.
      await page.mouse.click(900, 300);
      await page.waitForTimeout(500);
      await page.mouse.click(900, 300);
      await page.waitForFunction(() => document.pointerLockElement !== null, null, { timeout: 10000 });
      check(await locked(), 'the pointer is held by something other than the game\'s canvas');
      // The browser lets go of the pointer by itself (its own Esc, which the
      // page never hears, or another window): the game hears the desktop's Esc.
      await page.evaluate(() => document.exitPointerLock());
      await page.waitForLine(/ui: shown UiCanvas\/PausePanel/, 10000);
      await page.waitForTimeout(500);
      check(!(await locked()), 'the pause panel shows with the pointer held');
      await page.close();
    });

    let paid = null;
    await test('?mission=1&pilot=auto wins mission 1 and a reload finds its pay in the saved progress', async () => {
      const page = await openPage(context, base + '?mission=1&pilot=auto');
      const won = await page.waitForLine(/^Mission 1 won/, 240000);
      paid = Number(/paid (\d+) cash/.exec(won)[1]);
      check(paid > 0, 'the mission paid nothing: ' + won);
      // The commit of the pay (made before the line) reaches IndexedDB.
      const commits = await page.evaluate(() => Module.longshotCommits);
      check(commits > 0, 'the page heard of no commit of the store');
      await page.waitForFunction((n) => Module.longshotStoredThrough >= n, commits, { timeout: 20000 });
      page.lines.length = 0;
      await page.reload();
      await page.waitForLine(/^Playing in a window/, 60000);
      const files = await page.evaluate(() => {
        const dir = '/save/longshot';
        const out = {};
        for (const name of Module.FS.readdir(dir)) {
          if (!/^progress\.db(-wal)?$/.test(name)) continue;
          out[name] = Array.from(Module.FS.readFile(dir + '/' + name));
        }
        return out;
      });
      check(files['progress.db'], 'no progress.db in the page\'s save folder after the reload');
      const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'longshot-web-save-'));
      for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(tmp, name), Buffer.from(bytes));
      const cash = execFileSync('sqlite3', [path.join(tmp, 'progress.db'),
        "SELECT int_value FROM progress WHERE key = 'CurrentCash'"]).toString().trim();
      fs.rmSync(tmp, { recursive: true, force: true });
      check(Number(cash) === paid, `the reloaded save holds CurrentCash ${cash}, the mission paid ${paid}`);
      await page.close();
    });

    await test('storage that refuses: the game plays on and says progress will not be kept', async () => {
      const page = await openPage(context, base + '?scene=main_menu', () => {
        Object.defineProperty(window, 'indexedDB', { get() { return undefined; } });
      });
      await page.waitForLine(/^Playing in a window/, 60000);
      const notice = await page.textContent('#notice');
      check(/progress will not be kept/i.test(notice), 'no notice, the page shows: ' + notice);
      check(await page.isVisible('#notice'), 'the notice is hidden');
      check(await page.isVisible('#canvas'), 'the canvas is hidden');
      await page.close();
    });

    await test('a browser without WebGL 2 gets one clear message instead of a blank canvas', async () => {
      const page = await openPage(context, base, () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
        };
      });
      await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
      const text = await page.textContent('#message');
      check(/needs WebGL 2/.test(text), 'the message reads: ' + text);
      check(await page.isHidden('#canvas'), 'the blank canvas is still shown');
      await page.close();
    });
  } finally {
    await context.close();
    server.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
  const passed = results.filter((r) => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(passed === results.length ? 0 : 1);
})();
