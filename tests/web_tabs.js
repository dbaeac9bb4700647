// Two tabs on one browser's files lose none of them, whichever tab came
// first; a start that fails (editor.wasm blocked, editor.js missing, no
// storage) says so with what to do; the progress bar moves on a slow link;
// the page starts offline once it has been loaded.
'use strict';
const {
  RECORD, check, typeTokens, waitFor, started, storedSince, stores, serve, launch, openPage, finish, upload,
  scratchFile, sampleLibrary,
} = require('./web_page.js');

const SAVE = name => ['Home', 'Down', 'Down', 'Down', 'Down', 'Down', 'Enter', `"${name}"`, 'Enter'];

// What the browser's storage holds of the work folder: name -> bytes.
const stored = page => page.evaluate(() => new Promise((resolve, reject) => {
  const req = indexedDB.open('/work');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const out = {}, tx = req.result.transaction(['FILE_DATA'], 'readonly'), files = tx.objectStore('FILE_DATA');
    files.openCursor().onsuccess = e => {
      const c = e.target.result;
      if (!c) { req.result.close(); resolve(out); return; }
      if (c.value.contents) out[c.key.replace('/work/', '')] = Array.from(c.value.contents);
      c.continue();
    };
  };
}));

// A key, then the store that follows it.
async function keyAndStore(page, key) {
  const n = await stores(page);
  await page.keyboard.press(key);
  await storedSince(page, n);
}

async function saveAndStore(page, name) {
  const size = await page.evaluate(() => FS.stat('/work/POSE_NEW.DAT').size);
  await typeTokens(page, SAVE(name));
  await waitFor(page, n => FS.stat('/work/POSE_NEW.DAT').size === n, size + RECORD);
  await keyAndStore(page, 'Home');
}

const libraryNames = bytes => {
  const names = [];
  for (let at = 0; at + RECORD <= bytes.length; at += RECORD)
    names.push(Buffer.from(bytes.slice(at, at + 10)).toString('latin1').replace(/\0.*$/s, ''));
  return names;
};

async function twoTabs(url) {
  const browser = await launch('tabs-profile');
  try {
    // The earlier tab owns the files; the later one asks.
    const older = await openPage(browser);
    await older.goto(url);
    await started(older);
    check(await older.evaluate(() => document.body.dataset.owner) === 'owner', 'the first tab owns the files');
    const newer = await openPage(browser);
    await newer.goto(url);
    await waitFor(newer, () => document.getElementById('take-over'));
    const asked = await newer.$eval('#notice', e => e.innerText);
    check(asked.includes('open in another tab') && asked.includes('Read-only'),
          'a second tab says the files are open in another tab and offers the choice');

    // Taking over: the older tab stops storing and says why; what the newer
    // saves stays, whatever the older does after.
    await newer.click('#take-over');
    await started(newer);
    await waitFor(older, () => document.body.dataset.owner === 'taken' && !document.getElementById('owner-note').hidden);
    const why = await older.$eval('#owner-note', e => e.innerText);
    check(why.includes('taken over by another tab'), 'the older tab says it no longer stores the files: ' + why.replace(/\n+/g, ' | '));
    await upload(newer, scratchFile('tabs', 'MINE.SEQ', Buffer.alloc(40, 1)));
    await newer.click('#room');
    await saveAndStore(newer, 'newer');
    await older.bringToFront();
    await older.click('#room');
    await saveAndStore(older, 'older');
    await keyAndStore(older, 'ArrowDown');
    let files = await stored(newer);
    check(files['MINE.SEQ'] && files['MINE.SEQ'].length === 40, 'the file the newer tab uploaded is kept');
    check(JSON.stringify(libraryNames(files['POSE_NEW.DAT']).slice(-1)) === '["newer"]',
          'the newer tab\'s save is kept and the older tab\'s is not stored: ' + libraryNames(files['POSE_NEW.DAT']));
    check(Object.keys(files).every(n => !n.includes('.partial-') && !n.endsWith('.lock')),
          'no save\'s new version or lock is stored: ' + Object.keys(files).join(' '));

    // The owner stores file by file: a file it never saw stays.
    await newer.bringToFront();
    await newer.evaluate(() => new Promise(resolve => {
      const req = indexedDB.open('/work');
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(40) }, '/work/ELSE.SEQ');
        tx.oncomplete = () => { req.result.close(); resolve(); };
      };
    }));
    await newer.click('#room');
    await saveAndStore(newer, 'again');
    files = await stored(newer);
    check(files['ELSE.SEQ'] && files['MINE.SEQ'], 'a store of the owner leaves files it did not know alone');
    await older.close();

    // Read-only: the later tab stores nothing, the owner goes on.
    const reader = await openPage(browser);
    await reader.goto(url);
    await waitFor(reader, () => document.getElementById('read-only'));
    await reader.click('#read-only');
    await started(reader);
    check((await reader.$eval('#owner-note', e => e.innerText)).includes('Read-only'), 'a read-only tab says so');
    await reader.click('#room');
    await saveAndStore(reader, 'reader');
    await upload(reader, scratchFile('tabs', 'READER.SEQ', Buffer.alloc(40, 2)));
    await newer.bringToFront();
    await newer.click('#room');
    await saveAndStore(newer, 'owner');
    files = await stored(newer);
    check(!files['READER.SEQ'] && JSON.stringify(libraryNames(files['POSE_NEW.DAT']).slice(-3)) === '["newer","again","owner"]',
          'the read-only tab stored nothing and the owner\'s saves are all there: ' + libraryNames(files['POSE_NEW.DAT']));
    await reader.close();

    // The last tab gone, the next one owns the files and finds them as the owner left them.
    await newer.close();
    const next = await openPage(browser);
    await next.goto(url);
    await started(next);
    const names = await next.evaluate(() => workFiles());
    check(names.includes('MINE.SEQ') && names.includes('ELSE.SEQ') && !names.includes('READER.SEQ') &&
          await next.evaluate(() => document.body.dataset.owner) === 'owner',
          'a new tab after both owns the files, all of them: ' + names.join(' '));
    await next.close();
  } finally {
    await browser.close();
  }
}

// Without Web Locks (a page served over plain http from another machine)
// the tabs ask each other over their BroadcastChannel.
async function twoTabsWithoutLocks(url) {
  const browser = await launch('channel-profile');
  try {
    const open = async () => {
      const page = await openPage(browser);
      await page.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }));
      await page.goto(url);
      return page;
    };
    const older = await open();
    await started(older);
    const newer = await open();
    await waitFor(newer, () => document.getElementById('take-over'));
    await newer.click('#take-over');
    await started(newer);
    await waitFor(older, () => document.body.dataset.owner === 'taken');
    await older.bringToFront();
    await older.click('#room');
    await saveAndStore(older, 'older');
    const files = await stored(newer);
    check(await newer.evaluate(() => document.body.dataset.owner === 'owner' && !navigator.locks) &&
          !libraryNames(files['POSE_NEW.DAT']).includes('older'),
          'without Web Locks a second tab asks too, takes over, and the first stores nothing after');
  } finally {
    await browser.close();
  }
}

// In a fresh profile (no service worker yet), each way the start can fail.
async function failedStarts(server) {
  const browser = await launch('failing-profile');
  try {
    const cases = [
      ['editor.wasm', 0, 'editor.wasm could not be fetched', 'WebAssembly'],
      ['editor.wasm', 403, 'editor.wasm could not be fetched (403', 'Allow editor.wasm'],
      ['editor.js', 404, 'editor.js could not be fetched', 'Reload the page'],
      ['editor.data', 404, 'editor.data could not be fetched (404', 'Reload the page'],
    ];
    for (const [file, status, text, help] of cases) {
      server.blocked.clear();
      server.blocked.set(file, status);
      const context = await browser.createBrowserContext();
      const page = await openPage(context);
      await page.goto(server.url);
      let shown = '';
      try {
        await waitFor(page, () => !document.getElementById('notice').hidden, undefined, 15000);
        shown = await page.$eval('#notice', e => e.innerText);
      } catch (e) { shown = 'no notice: ' + e.message; }
      check(shown.includes(text) && shown.includes(help) && await page.$eval('#notice-reload', e => !!e),
            `${file} ${status ? 'answered ' + status : 'cut off'}: a notice says what to do: ` + shown.replace(/\n+/g, ' | '));
      await context.close();
    }
    server.blocked.clear();

    // No storage: the editor runs and the page says files are not kept.
    const context = await browser.createBrowserContext();
    const page = await openPage(context);
    await page.evaluateOnNewDocument(() => {
      indexedDB.open = () => { throw new DOMException('The user denied permission', 'SecurityError'); };
    });
    await page.goto(server.url);
    await started(page);
    const note = await page.$eval('#owner-note', e => e.hidden ? '' : e.innerText);
    check(note.includes('keeps no files') && note.includes('download'), 'without storage the editor runs and says so: ' + note);
    await context.close();

    // A slow link: the bar shows how far the download is.
    const slow = await browser.createBrowserContext();
    const sp = await openPage(slow);
    const cdp = await sp.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 100, downloadThroughput: 300 * 1024, uploadThroughput: 50 * 1024 });
    await sp.evaluateOnNewDocument(() => {
      window.seen = [];
      const look = () => {
        const bar = document.getElementById('progress');
        if (bar && bar.hasAttribute('value')) window.seen.push(bar.value);
        if (!document.body || !document.body.dataset.frames) setTimeout(look, 50);
      };
      look();
    });
    await sp.goto(server.url);
    await started(sp);
    const seen = await sp.evaluate(() => window.seen);
    const between = seen.filter(v => v > 0 && v < 1);
    check(between.length >= 3 && between.every((v, i) => i === 0 || v >= between[i - 1]),
          `on a slow link the progress bar moves (${between.length} values between 0 and 1)`);
    await slow.close();
  } finally {
    await browser.close();
  }
}

// Once loaded, the page starts with the server gone.
async function offline(server) {
  const browser = await launch('offline-profile');
  try {
    const page = await openPage(browser);
    await page.goto(server.url + '?aspect=square');
    await started(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await started(page);
    await waitFor(page, () => navigator.serviceWorker.controller);
    server.close();
    await page.reload();
    let ok = true;
    try { await started(page); } catch (e) { ok = false; }
    check(ok && await page.$eval('#notice', e => e.hidden), 'the page starts offline once it has been loaded');
  } finally {
    await browser.close();
  }
}

finish(async () => {
  const server = await serve();
  try {
    await twoTabs(server.url);
    await twoTabsWithoutLocks(server.url);
    await failedStarts(server);
    await offline(server);
  } finally {
    server.close();
  }
});
