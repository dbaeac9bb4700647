// The page in a desktop browser against the native editor: the canvas shows
// what the native editor's headless run shows after the same keys (at the
// start, with a bent joint, a pose saved and found again after a reload, a
// sequence playing, a library uploaded); uploads are checked by content and a
// replace asks first; files save to disk, drop in and are listed; leaving with
// unsaved turns asks; start-up failures and bad options are shown in the page;
// the timeline's strip in the panel lines up in columns, on coloured cells.
'use strict';
const fs = require('fs');
const path = require('path');
const {
  work, RECORD, check, readShot, nativeRun, nativeShot, typeTokens, expectCanvas, waitFor, started, storedSince,
  stores, workFile, waitForFile, serve, launch, openPage, finish, upload, scratchFile,
} = require('./web_page.js');

const BEND = ['Down', 'Down', 'Down', 'Down', 'Enter', '"1"', 'Enter', 'Home', 'PgDn', 'Up', 'Enter', '"30"', 'Enter'];
const SAVE = ['Home', 'Down', 'Down', 'Down', 'Down', 'Down', 'Enter', '"webpose"', 'Enter'];
const LOAD = n => ['Home', 'Down', 'Down', 'Down', 'Down', 'Enter', `"${n}"`, 'Enter'];
const PLAY_WALK = ['Home', 'PgDn', 'Up', 'Up', 'Up', 'Enter', '"WALK.SEQ"', 'Enter', 'Up', 'Up', 'Enter'];

finish(async () => {
  const server = await serve(), url = server.url;
  const downloads = path.join(work, 'downloads');
  const browser = await launch();
  try {
    const page = await openPage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

    const t0 = Date.now();
    await page.goto(url);
    await started(page);
    console.log(`first frame ${Date.now() - t0} ms after the navigation`);
    await expectCanvas(page, nativeShot([]), 'start');

    // The sample motion comes with the page. In the timeline the strip's rows
    // line up column for column (frame 5 lands, starts the active band and is
    // the playhead's), on cells of three colours for the bands.
    check((await page.evaluate(() => workFiles())).includes('jab.motion'), 'jab.motion is among the sample files');
    await page.keyboard.press('F6');
    await waitFor(page, () => document.getElementById('lines').innerText.includes('Timeline'));
    await typeTokens(page, ['"o"', '"jab.motion"', 'Enter', 'Right', 'Right', 'Right', 'Right']);
    await waitFor(page, () => document.getElementById('lines').innerText.includes('frame 5 of 16'));
    const strip = await page.$$eval('#lines .strip', rows => rows.map(row => Array.from(row.querySelectorAll('.cell'),
      c => ({ left: Math.round(c.getBoundingClientRect().left), text: c.textContent, colour: c.style.background }))));
    const [, hits, bands, playhead] = strip;
    check(strip.length === 4 && hits.length === 1 && bands.length === 3 && playhead.length === 1 &&
          hits[0].text === 'xxxxxx' && bands[1].text === 'AAAAAA' && playhead[0].text === '^' &&
          hits[0].left === bands[1].left && playhead[0].left === bands[1].left &&
          new Set(bands.map(b => b.colour)).size === 3,
          'the strip\'s cells line up and its bands have three colours: ' + JSON.stringify(strip));
    await page.keyboard.press('F6');
    await expectCanvas(page, nativeShot([]), 'F6 again gives the editor back');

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

    const sampleLibrary = require('./web_page.js').sampleLibrary();
    const records = sampleLibrary.length / RECORD;
    await typeTokens(page, SAVE);
    await waitFor(page, n => FS.stat('/work/POSE_NEW.DAT').size === n, sampleLibrary.length + RECORD);
    await storedSince(page, await stores(page));
    check(JSON.stringify((await page.evaluate(() => workFiles())).filter(n => n.includes('POSE_NEW'))) ===
          '["POSE_NEW.DAT"]', 'the save leaves no partial file behind');

    await page.reload();
    await started(page);
    await typeTokens(page, LOAD(records));
    await expectCanvas(page, nativeShot([...NUDGED, ...SAVE, ...LOAD(records)]), 'the saved pose after a reload');

    // F4: the balance drawn over the picture, as the window draws it, and not into the frame.
    const greenOver = () => page.evaluate(() => {
      const o = document.getElementById('overlay'), d = o.getContext('2d').getImageData(0, 0, o.width, o.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) n += d[i + 3] > 0 && d[i + 1] > 160 && d[i] < 120 && d[i + 2] < 120;
      return n;
    });
    await page.keyboard.press('F4');
    await waitFor(page, () => (Page.outlinesDrawn || '').includes('#40e040ff'));
    const green = await greenOver();
    check(green > 20, `F4 draws the balance over the picture (${green} green pixels)`);
    await expectCanvas(page, nativeShot([...NUDGED, ...SAVE, ...LOAD(records)]), 'and leaves the frame as it was');
    await page.keyboard.press('F4');
    await waitFor(page, () => !Page.outlinesDrawn.includes('#40e040'));
    check(await greenOver() === 0, 'F4 again takes the balance away');

    // Unsaved turns: a reload asks first.
    await typeTokens(page, ['Home', 'PgDn', 'Up', 'Enter', '"15"', 'Enter']);
    await waitFor(page, () => Page.isUnsaved);
    page.dialogs.length = 0;
    await page.reload();
    await started(page);
    check(page.dialogs.some(d => d.startsWith('beforeunload')), 'leaving with unsaved joint turns asks first');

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

    // Uploads are checked by content: each refusal says why and changes nothing.
    const before = await workFile(page, 'POSE_NEW.DAT');
    let noise = Buffer.alloc(2 * RECORD), seed = 7;
    for (let i = 0; i < noise.length; ++i) noise[i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
    // The status line says it in Korean (marked so) and in English, each naming the file.
    const refusals = [
      ['a library without a whole record', sampleLibrary.subarray(0, 100), 'no whole pose record', '온전한 포즈 기록이 없습니다'],
      ['random bytes the size of two records', noise, 'holds no pose in record 0', '기록 0은(는) 포즈가 아닙니다'],
      ['two records and five bytes', sampleLibrary.subarray(0, 2 * RECORD + 5), 'is 2 records and 5 bytes', '기록 2개와 5바이트'],
    ];
    for (const [what, bytes, reason, korean] of refusals) {
      const said = await upload(page, scratchFile(what.replace(/ /g, '-'), 'pose_new.dat', bytes));
      const [first, second] = said.split('\n');
      const marked = await page.$eval('#upload-result', e => Array.from(e.querySelectorAll('[lang=ko]'), k => k.textContent).join(' '));
      check(first.startsWith('pose_new.dat: ') && first.includes(korean) && first.includes('바뀐 것이 없습니다') &&
            marked.includes('바뀐 것이 없습니다') && second.startsWith('pose_new.dat: ') && second.includes(reason) &&
            second.includes('Nothing was changed'), what + ' is refused in Korean and English: ' + said);
    }
    // Over the page's limit: the editor's own words for a file too large.
    const huge = await upload(page, scratchFile('huge', 'MOTION.DAT', Buffer.alloc(16 * 1024 * 1024 + 1)));
    check(huge === 'MOTION.DAT: 파일이 너무 큽니다 (최대 16 MB).\nMOTION.DAT: file too large (at most 16 MB).',
          'a file over the limit is refused in both languages: ' + huge);
    check(JSON.stringify(await workFile(page, 'POSE_NEW.DAT')) === JSON.stringify(before), 'and changes nothing');

    // A good library in place of yours asks first: no keeps yours, yes
    // downloads yours and can put it back.
    const mine = Buffer.concat([sampleLibrary.subarray(5 * RECORD, 6 * RECORD), sampleLibrary.subarray(9 * RECORD, 10 * RECORD)]);
    const good = scratchFile('good', 'POSE_NEW.DAT', mine);
    page.answer = () => false;
    page.dialogs.length = 0;
    let said = await upload(page, good);
    page.answer = () => true;
    check(page.dialogs.some(d => d.includes('Replace your POSE_NEW.DAT')) && said.includes('your POSE_NEW.DAT stays') &&
          JSON.stringify(await workFile(page, 'POSE_NEW.DAT')) === JSON.stringify(before),
          'a library that would replace yours asks first, and no keeps yours: ' + said);
    said = await upload(page, good);
    const kept = await waitForFile(downloads, n => n.startsWith('POSE_NEW-before-'));
    check(kept && fs.readFileSync(kept).equals(Buffer.from(before)), 'yes downloads yours first: ' + said);
    await page.click('#put-back');
    await waitFor(page, n => FS.stat('/work/POSE_NEW.DAT').size === n, before.length);
    check(JSON.stringify(await workFile(page, 'POSE_NEW.DAT')) === JSON.stringify(before), '"Put back" brings yours back');
    await page.click('#put-back');
    await waitFor(page, n => FS.stat('/work/POSE_NEW.DAT').size === n, mine.length);
    await page.click('#room');
    await typeTokens(page, LOAD(1));
    await expectCanvas(page, nativeShot(LOAD(1), { 'POSE_NEW.DAT': mine }), 'pose 1 of an uploaded library');

    // Files dropped on the page are uploads too.
    const dropped = await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(40)], 'DROP.SEQ'));
      document.getElementById('panel').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      return true;
    });
    await waitFor(page, () => FS.analyzePath('/work/DROP.SEQ').exists);
    check(dropped, 'a file dropped on the page is stored');
    const listed = await page.$eval('#files', e => e.innerText);
    check(/DROP\.SEQ\s+40 bytes, \S/.test(listed), 'the file list shows its size and time: ' + listed.replace(/\n/g, ' | '));

    // Downloads: the library as stored, and the picture (F12) as a PNG.
    // Saving to disk: through the browser's file picker, a download where there is none.
    await page.evaluate(() => {
      window.picked = null;
      window.showSaveFilePicker = async o => ({ createWritable: async () => ({
        write: async bytes => { window.picked = { name: o.suggestedName, bytes: Array.from(bytes) }; }, close: async () => {} }) });
    });
    await page.click('#files button[data-name="POSE_NEW.DAT"]');
    await waitFor(page, () => window.picked);
    const picked = await page.evaluate(() => window.picked);
    check(picked.name === 'POSE_NEW.DAT' && Buffer.from(picked.bytes).equals(mine), 'a file goes to disk through the file picker');
    await page.evaluate(() => { delete window.showSaveFilePicker; window.showSaveFilePicker = undefined; });
    await page.click('#files button[data-name="POSE_NEW.DAT"]');
    const got = await waitForFile(downloads, n => n === 'POSE_NEW.DAT');
    check(got && fs.readFileSync(got).equals(mine), 'and downloads where there is no picker');
    await page.click('#room');
    await page.keyboard.press('F12');
    const png = await waitForFile(downloads, n => n.endsWith('.png'));
    const head = png && fs.readFileSync(png);
    check(head && head.readUInt32BE(16) === 320 && head.readUInt32BE(20) === 200, 'F12 downloads the 320 x 200 picture');

    // Start-up failures are shown in the page with what to do. A damaged
    // library: an upload mends it and the editor starts again.
    const damage = async change => {
      await page.evaluate(change);
      const k = await stores(page);
      await page.evaluate(() => Store.store());
      await storedSince(page, k);
      await page.reload();
      await waitFor(page, () => document.body.dataset.ended);
      return page.$eval('#notice', e => e.hidden ? '' : e.textContent);
    };
    let notice = await damage(() => FS.writeFile('/work/POSE_NEW.DAT', new Uint8Array(10)));
    check(notice.includes('POSE_NEW.DAT holds no whole pose record') && notice.includes('Upload a good copy'),
          'a damaged library is shown in the page, with what to do');
    await upload(page, good);
    await Promise.all([page.waitForNavigation(), page.click('#notice-restart')]);
    await started(page);
    await expectCanvas(page, nativeShot([], { 'POSE_NEW.DAT': mine }), 'started again on the uploaded library');

    // A font gone (a folder in its place: a missing file is put back from the
    // sample data): the reset to the sample data, which asks first, puts it right.
    notice = await damage(() => { FS.unlink('/work/HANGUL.FNT'); FS.mkdir('/work/HANGUL.FNT'); });
    check(notice.includes('font loading error!') && notice.includes('HANGUL.FNT'),
          'a missing font is shown in the page, with what to do');
    page.dialogs.length = 0;
    await Promise.all([page.waitForNavigation(), page.click('#notice-reset')]);
    check(page.dialogs.some(d => d.startsWith('confirm')), 'the reset asks first');
    await started(page);
    page.console.length = 0;  // what the failures said; from here on a normal session
    await expectCanvas(page, nativeShot([]), 'after the reset to the sample data');
    check(JSON.stringify(await workFile(page, 'POSE_NEW.DAT')) === JSON.stringify(Array.from(sampleLibrary)),
          'the reset put the sample library back');

    // The exit entry ends the editor; the page says so and can start it again.
    await typeTokens(page, ['End', 'Enter']);
    await waitFor(page, () => document.body.dataset.ended);
    check((await page.$eval('#notice', e => e.textContent)).includes('The editor has ended.'), 'the exit entry ends it');
    check(page.console.length === 0, 'no warning or error on the console, the exit entry included: ' + page.console.join(' | '));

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
    check((await page.$eval('#notice-text', e => e.textContent)).includes('?playback-fps needs a whole number'),
          'a bad option is shown in the page');
  } finally {
    await browser.close();
    server.close();
  }
});
