// The page in Debian's chromium, headless, driven by puppeteer-core, against a
// local server on 127.0.0.1. The canvas must show what the native editor's
// headless run shows after the same keys: at the start, with a bent joint, a
// pose saved and found again after a reload, a sequence playing, a library
// uploaded (a bad one refused first). A file and a screenshot are
// downloaded; leaving with unsaved turns asks; a start-up failure is shown in
// the page and the sample data puts things right.
// Usage: node web_browser.js <site dir> <native pose-editor> <sample data dir> <scratch dir>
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
const storedSince = (page, n) =>
  waitFor(page, k => Number(document.body.dataset.syncs) > k && !Page.syncing && !Page.syncAgain, n);
const syncs = page => page.evaluate(() => Number(document.body.dataset.syncs) || 0);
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

const BEND = ['Down', 'Down', 'Down', 'Down', 'Enter', '"1"', 'Enter', 'Home', 'PgDn', 'Up', 'Enter', '"30"', 'Enter'];
const SAVE = ['Home', 'Down', 'Down', 'Down', 'Down', 'Down', 'Enter', '"webpose"', 'Enter'];
const LOAD = n => ['Home', 'Down', 'Down', 'Down', 'Down', 'Enter', `"${n}"`, 'Enter'];
const PLAY_WALK = ['Home', 'PgDn', 'Up', 'Up', 'Up', 'Enter', '"WALK.SEQ"', 'Enter', 'Up', 'Up', 'Enter'];

async function main() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://here').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(site, path.normalize(name));
    fs.readFile(file, (err, data) => {
      if (err || !file.startsWith(site)) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const downloads = path.join(work, 'downloads');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(work, 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
  try {
    const page = await browser.newPage();
    page.on('pageerror', e => check(false, 'no error in the page: ' + e.message));
    const dialogs = [];
    page.on('dialog', d => { dialogs.push(d.type()); d.accept(); });
    await page.setViewport({ width: 1280, height: 800 });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

    const t0 = Date.now();
    await page.goto(url);
    await started(page);
    console.log(`first frame ${Date.now() - t0} ms after the navigation`);
    await expectCanvas(page, nativeShot([]), 'start');

    await typeTokens(page, BEND);
    await expectCanvas(page, nativeShot(BEND), 'pose 1 loaded and yaw_head turned by 30');
    check(await page.evaluate(() => Page.isUnsaved), 'the page knows joints were turned');
    const lines = await page.$eval('#lines', e => e.innerText);
    check(lines.includes('yaw_head') && lines.includes('+30') && lines.includes('guard') &&
          lines.includes('Joint turns since the last save or load'),
          'the panel shows the pose, the joint and its counter: ' + lines.replace(/\n/g, ' | '));
    // F1 puts the list of keys in the panel's place, F2 hides the panel and the picture takes its room.
    await page.keyboard.press('F1');
    await waitFor(page, () => document.getElementById('lines').innerText.includes('F12'));
    await page.keyboard.press('F1');
    const narrower = await page.$eval('#screen', e => e.clientWidth);
    await page.keyboard.press('F2');
    await waitFor(page, w => document.getElementById('panel').hidden &&
                             document.getElementById('screen').clientWidth > w, narrower);
    await page.keyboard.press('F2');
    await waitFor(page, () => !document.getElementById('panel').hidden);
    // Right on the joint entry nudges it by 5 degrees, Shift+Right by 1, as in the window.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Shift');
    const NUDGED = [...BEND, 'Enter', '"5"', 'Enter', 'Enter', '"1"', 'Enter'];
    await expectCanvas(page, nativeShot(NUDGED), 'Right and Shift+Right nudge the joint by 5 and 1');
    const title = await page.title();
    check(title.includes('yaw_head at 36 degrees'), 'the tab title is the window title line: ' + title);

    const sampleLibrary = fs.readFileSync(path.join(sampleData, 'POSE_NEW.DAT'));
    const records = sampleLibrary.length / RECORD;
    await typeTokens(page, SAVE);
    await waitFor(page, n => FS.stat('/work/POSE_NEW.DAT').size === n, sampleLibrary.length + RECORD);
    await storedSince(page, await syncs(page));
    check(JSON.stringify((await page.evaluate(() => workFiles())).filter(n => n.includes('POSE_NEW'))) ===
          '["POSE_NEW.DAT"]', 'the save leaves no partial file behind');

    await page.reload();
    await started(page);
    await typeTokens(page, LOAD(records));
    await expectCanvas(page, nativeShot([...NUDGED, ...SAVE, ...LOAD(records)]), 'the saved pose after a reload');

    // Unsaved turns: a reload asks first.
    await typeTokens(page, ['Home', 'PgDn', 'Up', 'Enter', '"15"', 'Enter']);
    await waitFor(page, () => Page.isUnsaved);
    dialogs.length = 0;
    await page.reload();
    await started(page);
    check(dialogs.includes('beforeunload'), 'leaving with unsaved joint turns asks first');

    // A sequence plays as natively: every shown frame is one of the native run's.
    const playDir = nativeRun([...PLAY_WALK, 'wait:12', 'Left'], {}, ['--frames', 'frames']);
    const played = new Set(fs.readdirSync(path.join(playDir, 'frames')).map(f =>
      readShot(path.join(playDir, 'frames', f)).toString('base64')));
    await typeTokens(page, PLAY_WALK);
    const seen = new Set();
    let strangers = 0;
    for (let i = 0; i < 30; ++i) {
      await new Promise(r => setTimeout(r, 37));
      const shown = await page.evaluate(() => {
        const d = Page.frame.getContext('2d').getImageData(0, 0, 320, 200).data;
        let s = '';
        for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
        return btoa(s);
      });
      if (played.has(shown)) seen.add(shown); else ++strangers;
    }
    check(strangers === 0 && seen.size >= 2, `playback shows the native frames (${seen.size} seen, ${strangers} others)`);
    await typeTokens(page, ['Left']);

    // Uploads: a torn library is refused and changes nothing; a good one is taken.
    const before = await workFile(page, 'POSE_NEW.DAT');
    const input = await page.$('#upload');
    const bad = path.join(work, 'bad', 'pose_new.dat');
    fs.mkdirSync(path.dirname(bad), { recursive: true });
    fs.writeFileSync(bad, sampleLibrary.subarray(0, 100));
    let done = await page.$eval('#upload-result', e => Number(e.dataset.done) || 0);
    await input.uploadFile(bad);
    await waitFor(page, k => Number(document.getElementById('upload-result').dataset.done) > k, done);
    const refusal = await page.$eval('#upload-result', e => e.textContent);
    check(refusal.includes('no whole pose record'), 'a library without a whole record is refused: ' + refusal);
    check(JSON.stringify(await workFile(page, 'POSE_NEW.DAT')) === JSON.stringify(before), 'and changes nothing');

    const good = path.join(work, 'good', 'POSE_NEW.DAT');
    fs.mkdirSync(path.dirname(good), { recursive: true });
    const mine = Buffer.concat([sampleLibrary.subarray(5 * RECORD, 6 * RECORD), sampleLibrary.subarray(9 * RECORD, 10 * RECORD)]);
    fs.writeFileSync(good, mine);
    done = await page.$eval('#upload-result', e => Number(e.dataset.done) || 0);
    await input.uploadFile(good);
    await waitFor(page, k => Number(document.getElementById('upload-result').dataset.done) > k, done);
    await page.click('#room');
    await typeTokens(page, LOAD(1));
    await expectCanvas(page, nativeShot(LOAD(1), { 'POSE_NEW.DAT': mine }), 'pose 1 of an uploaded library');

    // Downloads: the library as stored, and the picture (F12) as a PNG.
    await page.click('#files button[data-name="POSE_NEW.DAT"]');
    const got = await waitForFile(downloads, n => n === 'POSE_NEW.DAT');
    check(got && fs.readFileSync(got).equals(mine), 'POSE_NEW.DAT downloads as stored');
    await page.click('#room');
    await page.keyboard.press('F12');
    const png = await waitForFile(downloads, n => n.endsWith('.png'));
    const head = png && fs.readFileSync(png);
    check(head && head.readUInt32BE(16) === 320 && head.readUInt32BE(20) === 200, 'F12 downloads the 320 x 200 picture');

    // Start-up failures are shown in the page with what to do. A damaged
    // library: an upload mends it and the editor starts again.
    const damage = async change => {
      await page.evaluate(change);
      const k = await syncs(page);
      await page.evaluate(() => Page.filesMayHaveChanged());
      await storedSince(page, k);
      await page.reload();
      await waitFor(page, () => document.body.dataset.ended);
      return page.$eval('#notice', e => e.hidden ? '' : e.textContent);
    };
    let notice = await damage(() => FS.writeFile('/work/POSE_NEW.DAT', new Uint8Array(10)));
    check(notice.includes('POSE_NEW.DAT holds no whole pose record') && notice.includes('Upload a good copy'),
          'a damaged library is shown in the page, with what to do');
    done = await page.$eval('#upload-result', e => Number(e.dataset.done) || 0);
    await (await page.$('#upload')).uploadFile(good);
    await waitFor(page, k => Number(document.getElementById('upload-result').dataset.done) > k, done);
    await Promise.all([page.waitForNavigation(), page.click('#notice-restart')]);
    await started(page);
    await expectCanvas(page, nativeShot([], { 'POSE_NEW.DAT': mine }), 'started again on the uploaded library');

    // A font gone (a folder in its place: a missing file is put back from the
    // sample data): the reset to the sample data, which asks first, puts it right.
    notice = await damage(() => { FS.unlink('/work/HANGUL.FNT'); FS.mkdir('/work/HANGUL.FNT'); });
    check(notice.includes('font loading error!') && notice.includes('HANGUL.FNT'),
          'a missing font is shown in the page, with what to do');
    dialogs.length = 0;
    await Promise.all([page.waitForNavigation(), page.click('#notice-reset')]);
    check(dialogs.includes('confirm'), 'the reset asks first');
    await started(page);
    await expectCanvas(page, nativeShot([]), 'after the reset to the sample data');
    check(JSON.stringify(await workFile(page, 'POSE_NEW.DAT')) === JSON.stringify(Array.from(sampleLibrary)),
          'the reset put the sample library back');

    // The exit entry ends the editor; the page says so and can start it again.
    await typeTokens(page, ['End', 'Enter']);
    await waitFor(page, () => document.body.dataset.ended);
    check((await page.$eval('#notice', e => e.textContent)).includes('The editor has ended.'), 'the exit entry ends it');

    // Options from the address.
    await page.goto(url + '?aspect=square&integer');
    await started(page);
    const shape = await page.$eval('#screen', e => [e.clientWidth, e.clientHeight, e.width, e.height]);
    // Headless chromium has one device pixel per CSS pixel: the canvas is shown at its own size.
    check(shape[0] * 10 === shape[1] * 16 && shape[0] === shape[2],
          `?aspect=square&integer shows whole square blocks (${shape.join(' x ')})`);
    // The mouse through the event queue: a click on a menu row moves the
    // cursor there, a second click runs the entry (zoom out).
    const rowAt = await page.$eval('#screen', e => {
      const r = e.getBoundingClientRect();
      return [r.left + 250.5 * r.width / 320, r.top + 44.5 * r.height / 200];
    });
    await page.mouse.click(rowAt[0], rowAt[1]);
    await page.mouse.click(rowAt[0], rowAt[1]);
    await expectCanvas(page, nativeShot(['Down', 'Down', 'Enter']), 'two clicks on a menu row move there and run it');

    await page.goto(url + '?playback-fps=20&utm_source=x');
    await started(page);
    check((await page.$eval('#upload-result', e => e.textContent)).includes('utm_source'),
          '?playback-fps=20 starts the editor; a parameter that is no option is named as ignored');
    await page.goto(url + '?playback-fps=abc');
    await waitFor(page, () => document.body.dataset.ended);
    check((await page.$eval('#notice-text', e => e.textContent)).includes('--playback-fps needs a whole number'),
          'a bad option is shown in the page');
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures ? `${failures} checks failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(1); });
