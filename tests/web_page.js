// What the browser tests share: a local server for the site, Debian's
// chromium driven by puppeteer-core, the native editor's pictures to compare
// the canvas with, and waits on the page's own state. Each test is a script
// of its own (web_browser.js, web_tabs.js, web_touch.js), run by web_browser.sh as
// node SCRIPT <site dir> <native pose-editor> <sample data dir> <scratch dir>.
'use strict';
const puppeteer = require('puppeteer-core');
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const [site, nativeEditor, sampleData, work] = process.argv.slice(2);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const RECORD = 3970;  // bytes of a pose record

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) ++failures;
}

// --- the native editor's pictures ---------------------------------------------

// The 8-bit indexed PNG the native editor writes (no row filters), as RGBA.
function readShot(file) {
  const d = fs.readFileSync(file);
  let at = 8, idat = [], palette = null, width = 0, height = 0;
  while (at < d.length) {
    const n = d.readUInt32BE(at), type = d.toString('latin1', at + 4, at + 8), body = d.subarray(at + 8, at + 8 + n);
    if (type === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); }
    if (type === 'PLTE') palette = body;
    if (type === 'IDAT') idat.push(body);
    at += 12 + n;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    if (raw[y * (width + 1)] !== 0) throw new Error(file + ': a filtered row');
    for (let x = 0; x < width; ++x) {
      const c = raw[y * (width + 1) + 1 + x], o = 4 * (y * width + x);
      rgba[o] = palette[3 * c]; rgba[o + 1] = palette[3 * c + 1]; rgba[o + 2] = palette[3 * c + 2]; rgba[o + 3] = 255;
    }
  }
  return rgba;
}

let runs = 0;
// Runs the native editor headless on these key tokens in a fresh copy of the
// sample data (plus extra files), shot at the end; returns the folder.
function nativeRun(tokens, extra = {}, options = []) {
  const dir = path.join(work, 'native-' + ++runs);
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(sampleData))
    if (fs.statSync(path.join(sampleData, f)).isFile()) fs.copyFileSync(path.join(sampleData, f), path.join(dir, f));
  for (const [name, bytes] of Object.entries(extra)) fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'keys.txt'), tokens.join(' ') + ' shot:end.png\n');
  execFileSync(nativeEditor, ['--headless', '--keys', 'keys.txt', ...options], { cwd: dir });
  return dir;
}
const nativeShot = (tokens, extra) => readShot(path.join(nativeRun(tokens, extra), 'end.png'));

// --- the page -------------------------------------------------------------------

const KEY_NAMES = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', PgUp: 'PageUp',
                    PgDn: 'PageDown', Esc: 'Escape', Home: 'Home', End: 'End', Enter: 'Enter' };

// The same key tokens as the native script, typed into the page.
async function typeTokens(page, tokens) {
  for (const t of tokens) {
    if (t.startsWith('"')) await page.keyboard.type(t.slice(1, -1));
    else if (t === 'Ctrl+Z') { await page.keyboard.down('Control'); await page.keyboard.press('KeyZ'); await page.keyboard.up('Control'); }
    else if (t.startsWith('wait:')) continue;
    else await page.keyboard.press(KEY_NAMES[t]);
  }
}

// Pixels that differ from the expected RGBA: in the 320 x 200 frame, and at
// the middle of every block of the enlarged canvas.
function canvasDifferences(page, expected) {
  return page.evaluate(b64 => {
    const want = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
    const frame = Page.frame.getContext('2d').getImageData(0, 0, 320, 200).data;
    const screen = document.getElementById('screen');
    const bw = screen.width / 320, bh = screen.height / 200;
    const shown = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let inFrame = 0, inScreen = 0;
    for (let y = 0; y < 200; ++y)
      for (let x = 0; x < 320; ++x) {
        const o = 4 * (y * 320 + x);
        const s = 4 * ((y * bh + (bh >> 1)) * screen.width + x * bw + (bw >> 1));
        for (let k = 0; k < 3; ++k) {
          if (frame[o + k] !== want[o + k]) { ++inFrame; break; }
        }
        for (let k = 0; k < 3; ++k) {
          if (shown[s + k] !== want[o + k]) { ++inScreen; break; }
        }
      }
    return { inFrame, inScreen, blocks: bw + 'x' + bh };
  }, expected.toString('base64'));
}

// Waits (the editor runs at its own pace) until the canvas shows the picture.
async function expectCanvas(page, expected, what) {
  let d;
  for (let i = 0; i < 50; ++i) {
    d = await canvasDifferences(page, expected);
    if (d.inFrame === 0 && d.inScreen === 0) break;
    await new Promise(r => setTimeout(r, 100));
  }
  const same = d.inFrame === 0 && d.inScreen === 0;
  check(same, `${what}: canvas equals the native shot (${d.inFrame} frame and ${d.inScreen} block pixels differ; blocks ${d.blocks})`);
  if (!same) await page.screenshot({ path: path.join(work, `page-${runs}.png`) });
}

const waitFor = (page, fn, arg, ms = 10000) => page.waitForFunction(fn, { timeout: ms, polling: 50 }, arg);
const started = page => waitFor(page, () => Number(document.body.dataset.frames) > 0 && Page.running);
// The work folder stored since the count n, with no store still to come.
const storedSince = (page, n) => waitFor(page, k => Number(document.body.dataset.stores) > k && !Store.busy, n);
const stores = page => page.evaluate(() => Number(document.body.dataset.stores) || 0);
const workFile = (page, name) =>
  page.evaluate(n => FS.analyzePath('/work/' + n).exists ? Array.from(FS.readFile('/work/' + n)) : null, name);

async function waitForFile(dir, test, ms = 10000) {
  for (let t = 0; t < ms; t += 100) {
    const names = fs.existsSync(dir) ? fs.readdirSync(dir).filter(n => !n.endsWith('.crdownload')) : [];
    const hit = names.find(test);
    if (hit) return path.join(dir, hit);
    await new Promise(r => setTimeout(r, 100));
  }
  return null;
}


// The site on 127.0.0.1; block(name) answers that file with a failure.
async function serve() {
  const blocked = new Map();  // name -> status, or 0 to drop the connection
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://here').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(site, path.normalize(name));
    if (blocked.has(name.slice(1))) {
      const status = blocked.get(name.slice(1));
      if (status === 0) { req.socket.destroy(); return; }
      res.writeHead(status);
      res.end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err || !file.startsWith(site)) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Content-Length': data.length });
      res.end(data);
    });
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  let open = true;
  const close = () => {
    if (!open) return;
    open = false;
    server.closeAllConnections();
    server.close();
  };
  return { url: `http://127.0.0.1:${server.address().port}/`, blocked, close };
}

function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(work, profile || 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
}

// A page whose console warnings and dialogs are kept (dialogs are accepted
// unless page.answer says otherwise); an error or unhandled rejection in it fails the test.
async function openPage(browser, viewport) {
  const page = await browser.newPage();
  page.console = [];
  page.dialogs = [];
  page.answer = () => true;
  page.on('pageerror', e => check(false, 'no error in the page: ' + e.message));
  page.on('console', m => {
    // Chromium's hint about readbacks comes from the tests' own reads of the canvas.
    if ((m.type() === 'warn' || m.type() === 'error') && !m.text().startsWith('Canvas2D: Multiple readback'))
      page.console.push(m.text());
  });
  page.on('dialog', d => { page.dialogs.push(d.type() + ': ' + d.message()); page.answer(d) ? d.accept() : d.dismiss(); });
  await page.setViewport(viewport || { width: 1280, height: 800 });
  return page;
}

// Runs the script's checks, then ends the process with its verdict.
function finish(run) {
  run().then(() => {
    console.log(failures ? `${failures} checks failed` : 'all checks passed');
    process.exit(failures ? 1 : 0);
  }, e => { console.error(e); process.exit(1); });
}

const uploadsDone = page => page.$eval('#upload-result', e => Number(e.dataset.done) || 0);
// Uploads these files through the file field and waits for the report.
async function upload(page, ...files) {
  const done = await uploadsDone(page);
  await (await page.$('#upload')).uploadFile(...files);
  await waitFor(page, k => Number(document.getElementById('upload-result').dataset.done) > k, done);
  return page.$eval('#upload-result', e => e.textContent);
}

// A file in the scratch folder with these bytes, under this name.
function scratchFile(dir, name, bytes) {
  const file = path.join(work, dir, name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  return file;
}

const sampleLibrary = () => fs.readFileSync(path.join(sampleData, 'POSE_NEW.DAT'));

module.exports = {
  site, work, sampleData, RECORD, check, readShot, nativeRun, nativeShot, typeTokens, canvasDifferences,
  expectCanvas, waitFor, started, storedSince, stores, workFile, waitForFile, serve, launch, openPage, finish,
  upload, scratchFile, sampleLibrary, KEY_NAMES,
};
