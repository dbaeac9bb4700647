// The start-up: the editor's options from the address, the two big files
// fetched with a progress bar, the work folder's owner and storage, and a
// notice for every way the start can fail, within a time limit; then the
// editor runs (Module, Emscripten's hooks).
'use strict';

const KNOWN_OPTIONS = { 'playback-fps': true, 'aspect': true, 'integer': false };  // takes a value?
const START_LIMIT_MS = 20000;  // without progress for this long, the start is reported as stuck
const STORAGE_LIMIT_MS = 10000;
const TAKE_OVER_FLAG = 'pose-editor: take over';

// The address's parameters as the editor's options; the others are reported.
function optionsFromAddress(search) {
  const args = [], ignored = [];
  for (const [name, value] of new URLSearchParams(search)) {
    if (!(name in KNOWN_OPTIONS)) { ignored.push(name); continue; }
    args.push('--' + name);
    if (KNOWN_OPTIONS[name]) args.push(value);
  }
  return { args, ignored };
}

function takeOverAgain() {
  sessionStorage.setItem(TAKE_OVER_FLAG, '1');
  location.reload();
}

// The progress of the two big downloads, and the one notice when the start fails.
const Start = {
  failed: false,
  lastProgress: performance.now(),
  parts: { wasm: [0, 0], data: [0, 0] },  // bytes loaded, bytes in all (0: not known)

  progress(part, loaded, total) {
    this.parts[part] = [loaded, total];
    this.lastProgress = performance.now();
    const all = Object.values(this.parts), sum = k => all.reduce((n, p) => n + p[k], 0);
    const bar = $('progress');
    if (all.every(p => p[1] > 0)) bar.value = sum(0) / sum(1); else bar.removeAttribute('value');
    $('loading-text').textContent = 'Loading the editor… ' + Math.round(sum(0) / 1024) + ' KB';
  },

  fail(title, text, help, buttons) {
    if (this.failed || Page.filesReady) return;  // once the editor ran, its end has its own notice
    this.failed = true;
    document.body.dataset.ended = 'start';
    $('mode').textContent = 'The editor is not running.';
    showNotice(title, text, help, buttons || [RELOAD]);
  },

  // The time limit: a start that stops making progress says so once.
  watch() {
    const timer = setInterval(() => {
      if (Page.running || this.failed) { clearInterval(timer); return; }
      if (this.asking || performance.now() - this.lastProgress < START_LIMIT_MS) return;
      clearInterval(timer);
      this.fail('The editor is taking too long to load.',
                'Nothing has arrived for ' + START_LIMIT_MS / 1000 + ' seconds.',
                'The connection may be slow or broken. Reload the page to try again; once it has loaded, ' +
                'the page also works offline.');
    }, 1000);
  },
};

// The two big files are fetched here rather than by editor.js, for their
// progress and for a failure that is shown instead of thrown.
async function fetchWithProgress(name, part) {
  let response;
  try { response = await fetch(name, { credentials: 'same-origin' }); } catch (e) {
    throw new Error(name + ' could not be fetched (' + e.message + ')');
  }
  if (!response.ok) throw new Error(name + ' could not be fetched (' + response.status + ' ' + response.statusText + ')');
  const total = Number(response.headers.get('Content-Length')) || 0;
  if (!response.body) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader(), chunks = [];
  let loaded = 0;
  for (;;) {
    let chunk;
    try { chunk = await reader.read(); } catch (e) { throw new Error(name + ' was cut off (' + e.message + ')'); }
    if (chunk.done) break;
    chunks.push(chunk.value);
    loaded += chunk.value.length;
    Start.progress(part, loaded, total);
  }
  const bytes = new Uint8Array(loaded);
  let at = 0;
  for (const c of chunks) { bytes.set(c, at); at += c.length; }
  return bytes;
}

const CONNECTION_HELP = 'The site may be incomplete, or the connection dropped. Reload the page; once it has ' +
                        'loaded, it also works offline.';
const WASM_HELP = 'Something between this browser and the site (an extension, a firewall, a proxy, a school or ' +
                  'company filter) may block WebAssembly (.wasm) files, or the connection dropped. Allow ' +
                  'editor.wasm for this site, or try another network or browser; then reload.';

// The choice when another tab owns the folder.
function askWhatToDo(resolve) {
  if (sessionStorage.getItem(TAKE_OVER_FLAG)) {
    sessionStorage.removeItem(TAKE_OVER_FLAG);
    resolve('take-over');
    return;
  }
  Start.asking = true;
  const choose = choice => () => {
    Start.asking = false;
    Start.lastProgress = performance.now();
    hideNotice();
    $('loading').hidden = false;
    resolve(choice);
  };
  showNotice('Your files are open in another tab.',
             'Only one tab at a time stores your files, so that neither overwrites what the other saved.',
             'Take over: the other tab stores what it has, stops storing and says so; this tab then opens ' +
             'your files as they are. Read-only: this tab opens them too but stores nothing (download what ' +
             'you want to keep).',
             [{ id: 'take-over', label: 'Take over here', action: choose('take-over') },
              { id: 'read-only', label: 'Open read-only', action: choose('read-only') }]);
}

let folderClaimed = null;  // resolves with the tab's role

function openFolder() {
  const limit = new Promise((resolve, reject) =>
    setTimeout(() => reject(new Error('the browser\'s storage did not answer')), STORAGE_LIMIT_MS));
  return Promise.race([Store.load(), limit]).catch(e => {
    Store.writable = false;
    Page.banner('This browser keeps no files for this page (its storage, IndexedDB, is not available: ' +
                (e && e.message || e) + '). You can work here, but download what you want to keep. Where ' +
                'the browser blocks site data (private windows, some settings), allowing it for this site helps.');
  });
}

const startOptions = optionsFromAddress(location.search);

var Module = {
  arguments: startOptions.args,
  print: line => { Page.printed.push(line); console.log(line); },
  printErr: line => { Page.notes.push(line); console.warn(line); },
  instantiateWasm: (imports, receive) => {
    Start.wasm.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module))).catch(e => {
      if (!e.fetching)
        Start.fail('The editor could not be started.', String(e.message || e),
                   'This browser could not run the editor\'s WebAssembly: use a current Firefox, Chrome, Edge ' +
                   'or Safari, and allow WebAssembly for this site.');
    });
    return {};
  },
  preRun: [() => {
    FS.mkdir(WORK);
    FS.mount(IDBFS, {}, WORK);
    addRunDependency('work folder');
    // Without a working lock or channel this tab stores, as a page on its own would.
    folderClaimed.catch(() => Owner.become('owner')).then(role => {
      if (role === 'read-only')
        Page.banner('Read-only: another tab stores your files. Nothing you save here is stored; download what ' +
                    'you want to keep.', { label: 'Take the files over (reloads this tab)', action: takeOverAgain });
      return openFolder();
    }).then(() => removeRunDependency('work folder'));
  }],
  onRuntimeInitialized: () => {
    copySample(false);
    FS.chdir(WORK);
    Page.filesReady = true;
    // Only now, so that its copies of the site's files do not slow the first load.
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
    Files.list();
    $('loading').hidden = true;
    Page.ready = true;
    Page.running = true;
    $('room').focus();
    Module.callMain(startOptions.args);
    // The editor ends by exit, from inside a wake-up of the sleeping main
    // loop: its ExitStatus is the end of the run, not an error (onExit has it).
    if (typeof Asyncify === 'object' && Asyncify.currData)
      Asyncify.whenDone().catch(e => { if (!(e instanceof ExitStatus)) Module.onAbort(e); });
    Store.store();
  },
  onExit: status => editorEnded(status),
  onAbort: what => {
    Page.running = false;
    if (!Page.ready) {
      Start.fail('The editor could not start.', String(what), 'Reload the page to try again.');
      return;
    }
    showNotice('The editor stopped.', String(what), 'This is a fault of the editor; please report it.');
  },
};

window.addEventListener('DOMContentLoaded', () => {
  folderClaimed = Owner.claim(askWhatToDo);
  const failed = help => e => {
    e.fetching = true;
    Start.fail('The editor could not be loaded.', e.message, help);
    throw e;
  };
  if (typeof WebAssembly !== 'object') {
    Start.fail('The editor cannot run in this browser.', 'This browser does not run WebAssembly.',
               'The editor needs it: use a current Firefox, Chrome, Edge or Safari, with WebAssembly allowed.');
    return;
  }
  // Compiled as soon as it is here, while editor.data and editor.js still come.
  Start.wasm = fetchWithProgress('editor.wasm', 'wasm').catch(failed(WASM_HELP)).then(bytes => WebAssembly.compile(bytes));
  Start.wasm.catch(() => {});
  // editor.js takes its data from here (getPreloadedPackage), so it comes once the data is there.
  fetchWithProgress('editor.data', 'data').then(bytes => {
    Module.getPreloadedPackage = () => bytes.buffer;
    const script = document.createElement('script');
    script.src = 'editor.js';
    script.onerror = () => Start.fail('The editor could not be loaded.', 'editor.js could not be fetched.', CONNECTION_HELP);
    document.body.appendChild(script);
  }, e => Start.fail('The editor could not be loaded.', e.message, CONNECTION_HELP));
  Start.watch();
  new ResizeObserver(() => Page.resized()).observe($('room'));
  // F1 for those without one (a phone): the list shows in the panel above.
  $('help-button').addEventListener('click', () => {
    if (!Page.running) return;
    Page.toggleHelp();
    if (Page.showHelp) $('state').scrollIntoView({ block: 'start' });
  });
  if (startOptions.ignored.length)
    $('upload-result').textContent = 'Not options of the editor (ignored): ' + startOptions.ignored.join(', ');
});

window.addEventListener('beforeunload', e => {
  if (Page.running) Store.store();
  if (!Page.isUnsaved || Page.leaving) return;
  e.preventDefault();
  e.returnValue = '';
});

// Anything else that goes wrong before the editor runs is shown, never left as a black picture.
window.addEventListener('error', e => {
  if (!Page.ready) Start.fail('The page could not start the editor.', String(e.message), 'Reload the page to try again.');
});
window.addEventListener('unhandledrejection', e => {
  if (!Page.ready) Start.fail('The page could not start the editor.', String(e.reason), 'Reload the page to try again.');
});
