// The page around the editor: the work folder in the browser's storage, the
// canvas and its scaling room, the keyboard, the panel with the status and the
// files, and what the page shows when the editor ends or cannot start. The
// editor itself (editor.js, editor.wasm) talks to this file through `Page`
// (see platform/web.cpp).
'use strict';

const WORK = '/work';      // the user's folder, kept in IndexedDB
const SAMPLE = '/sample';  // the sample data that comes with the page
const LARGEST_UPLOAD = 16 * 1024 * 1024;
// Read once at start-up: a new copy counts from the next start.
const READ_AT_START = ['PALETTE.DAT', 'HANGUL.FNT', 'ENGLISH.FNT'];
const KNOWN_OPTIONS = { 'playback-fps': true, 'aspect': true, 'integer': false };  // takes a value?

const $ = id => document.getElementById(id);

// Calls one of the editor's exported functions with these strings and numbers.
// (Not ccall: while the main loop sleeps, ASYNCIFY makes ccall answer with a
// promise.) A string result is read before the arguments are freed.
function callEditor(name, args, stringResult) {
  const held = [];
  try {
    const values = args.map(a => {
      if (typeof a !== 'string') return a;
      const size = lengthBytesUTF8(a) + 1, p = _malloc(size);
      held.push(p);
      stringToUTF8(a, p, size);
      return p;
    });
    const result = Module['_' + name](...values);
    return stringResult ? UTF8ToString(result) : result;
  } finally {
    held.forEach(p => _free(p));
  }
}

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

const Page = {
  ready: false,     // the canvas is there for the editor to draw in
  running: false,   // the editor's main loop is alive
  isUnsaved: false,
  leaving: false,   // the page reloads on purpose after asking
  printed: [],      // what the editor printed: a failure's message
  notes: [],        // and on standard error: where it looked, a bad option
  syncing: false,
  syncAgain: false,
  syncs: 0,
  waker: null,
  timer: 0,
  image: null,
  frame: null,      // the 320 x 200 picture, one canvas pixel per frame pixel

  // The editor's sleeps: a timer, cut short by a key.
  wait(ms) {
    return new Promise(resolve => {
      this.waker = resolve;
      this.timer = setTimeout(() => { this.waker = null; resolve(); }, ms);
    });
  },
  wake() {
    if (!this.waker) return;
    clearTimeout(this.timer);
    const w = this.waker;
    this.waker = null;
    w();
  },

  areaWidth() { return Math.max(1, Math.round($('room').clientWidth * devicePixelRatio)); },
  areaHeight() { return Math.max(1, Math.round($('room').clientHeight * devicePixelRatio)); },

  // frame: 64000 palette indices; rgb: 256 colours of 8-bit red, green, blue;
  // plan: the window's scale plan in device pixels (platform/window_scale.h).
  draw(frame, rgb, plan) {
    if (!this.frame) {
      this.frame = document.createElement('canvas');
      this.frame.width = 320;
      this.frame.height = 200;
      this.image = new ImageData(320, 200);
    }
    const px = new Uint32Array(this.image.data.buffer);
    const colour = new Uint32Array(256);
    for (let i = 0; i < 256; ++i)
      colour[i] = 0xFF000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
    for (let i = 0; i < 64000; ++i) px[i] = colour[frame[i]];
    this.frame.getContext('2d').putImageData(this.image, 0, 0);

    // Whole-number blocks in the canvas itself; the browser then fits it
    // smoothly to the picture's size, as the window's second pass does.
    const screen = $('screen');
    const w = 320 * plan.blockW, h = 200 * plan.blockH;
    if (screen.width !== w || screen.height !== h) { screen.width = w; screen.height = h; }
    const ctx = screen.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(this.frame, 0, 0, w, h);
    const s = screen.style, dpr = devicePixelRatio;
    s.left = plan.x / dpr + 'px';
    s.top = plan.y / dpr + 'px';
    s.width = plan.w / dpr + 'px';
    s.height = plan.h / dpr + 'px';
    s.imageRendering = plan.smooth ? 'auto' : 'pixelated';
    this.plan = plan;
    const o = $('overlay').style;
    o.left = s.left; o.top = s.top; o.width = s.width; o.height = s.height;
    this.drawOutlines();
    document.body.dataset.frames = String((Number(document.body.dataset.frames) || 0) + 1);
  },

  // The window's title line: the tab's title here.
  status(text) { document.title = text; },

  // The status record (platform/status_record.h), drawn as the panel once per
  // frame of the browser however often it changes (playback changes it every frame).
  panel(r) {
    this.record = r;
    this.unsaved(r.unsaved_turns);
    if (this.panelPending) return;
    this.panelPending = true;
    requestAnimationFrame(() => { this.panelPending = false; this.drawPanel(this.record); });
  },

  // The window's panel lines (platform/panel_lines.h), one element each, in
  // their tone; F1 shows the list of keys and mouse actions in their place.
  drawPanel(r) {
    const lines = this.showHelp ? this.help() : r.lines;
    const box = $('lines');
    box.textContent = '';
    $('mode').hidden = true;
    for (const line of lines) {
      const p = document.createElement('div');
      p.className = 'line ' + line.tone;
      p.textContent = line.text || '\u00a0';
      box.appendChild(p);
    }
    this.drawOutlines();
  },

  help() {
    if (!this.helpLines) this.helpLines = JSON.parse(UTF8ToString(Module._page_help()));
    return this.helpLines;
  },

  toggleHelp() {
    this.showHelp = !this.showHelp;
    if (this.record) this.drawPanel(this.record);
  },

  // The body part under the pointer and the one picked, over the picture.
  drawOutlines() {
    const overlay = $('overlay'), r = this.record, plan = this.plan;
    if (!plan) return;
    const drawn = JSON.stringify([plan, r && r.hover_outline, r && r.picked_outline]);
    if (drawn === this.outlinesDrawn) return;
    this.outlinesDrawn = drawn;
    if (overlay.width !== plan.w || overlay.height !== plan.h) { overlay.width = plan.w; overlay.height = plan.h; }
    const ctx = overlay.getContext('2d');
    ctx.clearRect(0, 0, overlay.width, overlay.height);
    if (!r) return;
    const sx = plan.w / 320, sy = plan.h / 200;
    for (const [segments, colour] of [[r.hover_outline, '#ffffffa0'], [r.picked_outline, '#ffd000']]) {
      ctx.strokeStyle = colour;
      ctx.lineWidth = Math.max(1, devicePixelRatio);
      ctx.beginPath();
      for (const [x1, y1, x2, y2] of segments) { ctx.moveTo(x1 * sx, y1 * sy); ctx.lineTo(x2 * sx, y2 * sy); }
      ctx.stroke();
    }
  },
  // The panel's lines say it; the page asks before it is left.
  unsaved(flag) { this.isUnsaved = flag; },
  closed() { this.ready = false; },

  // Stores the work folder in IndexedDB; calls made meanwhile are folded into
  // one more, so the last call is always followed by a whole store.
  filesMayHaveChanged() {
    if (this.syncing) { this.syncAgain = true; return; }
    this.syncing = true;
    FS.syncfs(false, err => {
      this.syncing = false;
      if (err) console.error('pose-editor: could not store the work folder', err);
      ++this.syncs;
      document.body.dataset.syncs = String(this.syncs);
      listFiles();
      if (this.syncAgain) { this.syncAgain = false; this.filesMayHaveChanged(); }
    });
  },
};

// --- the work folder --------------------------------------------------------

function workFiles() {
  return FS.readdir(WORK).filter(n => n[0] !== '.' && FS.isFile(FS.stat(WORK + '/' + n).mode)).sort();
}

// Puts each sample file where the work folder has none, as ./run.sh does (or
// every one, on a reset).
function copySample(overwrite) {
  for (const name of FS.readdir(SAMPLE)) {
    if (name[0] === '.') continue;
    const to = WORK + '/' + name, there = FS.analyzePath(to);
    if (there.exists && !overwrite) continue;
    // An empty folder under a file's name (which the editor takes for a missing file) makes way.
    if (there.exists && FS.isDir(there.object.mode)) FS.rmdir(to);
    FS.writeFile(to, FS.readFile(SAMPLE + '/' + name));
  }
}

function download(name, blob) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

function listFiles() {
  const list = $('files');
  list.textContent = '';
  let names;
  try { names = workFiles(); } catch (e) { return; }
  for (const name of names) {
    const li = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'file';
    button.textContent = name;
    button.title = 'Download ' + name;
    button.dataset.name = name;
    button.addEventListener('click', () => {
      download(name, new Blob([FS.readFile(WORK + '/' + name)], { type: 'application/octet-stream' }));
    });
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = FS.stat(WORK + '/' + name).size.toLocaleString('en') + ' bytes';
    li.append(button, ' ', size);
    list.appendChild(li);
  }
}

function storeAndThen(then) {
  FS.syncfs(false, err => {
    if (err) console.error('pose-editor: could not store the work folder', err);
    then();
  });
}

function restart() {
  Page.leaving = true;
  storeAndThen(() => location.reload());
}

async function upload(files) {
  const lines = [];
  let restartNeeded = false;
  for (const file of files) {
    const name = callEditor('page_user_file_name', [file.name], true);
    if (!name) {
      lines.push(file.name + ': not a file the editor reads (POSE_NEW.DAT, PALETTE.DAT, HANGUL.FNT, ' +
                 'ENGLISH.FNT, MOTION.DAT or a NAME.SEQ of at most 11 characters).');
      continue;
    }
    if (file.size > LARGEST_UPLOAD) { lines.push(file.name + ': too large.'); continue; }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const temp = WORK + '/.upload-' + name;
    FS.writeFile(temp, bytes);
    const problem = callEditor('page_check_user_file', [name, temp], true);
    if (problem) {
      FS.unlink(temp);
      lines.push(file.name + ': ' + problem + ' Nothing was changed.');
      continue;
    }
    const to = WORK + '/' + name, there = FS.analyzePath(to);
    try {
      // An empty folder under the name (which the editor takes for a missing file) makes way.
      if (there.exists && FS.isDir(there.object.mode)) FS.rmdir(to);
      FS.rename(temp, to);
    } catch (e) {
      FS.unlink(temp);
      lines.push(file.name + ': could not be stored in place of the folder ' + name + '.');
      continue;
    }
    lines.push(name + ': stored.');
    if (READ_AT_START.includes(name)) restartNeeded = true;
  }
  if (restartNeeded) lines.push('The palette and the fonts are read at start-up: start the editor again to use them.');
  $('upload-result').textContent = lines.join('\n');
  $('upload-result').dataset.done = String((Number($('upload-result').dataset.done) || 0) + 1);
  Page.filesMayHaveChanged();
  if (restartNeeded && Page.running &&
      confirm('Start the editor again now to use the new palette or fonts?' +
              (Page.isUnsaved ? '\nJoints turned since the last load or save are lost.' : '')))
    restart();
}

function resetToSample() {
  const ask = 'Put the sample data back?\n\nPOSE_NEW.DAT, PALETTE.DAT, HANGUL.FNT, ENGLISH.FNT, WALK.SEQ and ' +
              'FIGHT.SEQ are replaced by the sample\'s; your other files (MOTION.DAT, your own sequences) ' +
              'stay. The editor starts again.' +
              (Page.isUnsaved ? '\nJoints turned since the last load or save are lost.' : '');
  if (!confirm(ask)) return;
  copySample(true);
  restart();
}

// --- the picture, the keys, the panel ----------------------------------------

function savePicture() {
  if (!Page.frame) return;
  Page.frame.toBlob(blob => {
    const t = new Date(), two = n => String(n).padStart(2, '0');
    download('pose-editor-' + t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
             two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds()) + '.png', blob);
  }, 'image/png');
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else $('room').requestFullscreen().catch(() => {});
}

// The pointer over the picture, in the room's device pixels, through the
// editor's event queue (platform/events.h: kinds, buttons and modifiers).
const POINTER = { move: 0, down: 1, up: 2, wheel: 3, leave: 4 };
function pointerButtons(e) {
  return (e.buttons & 1 ? 1 : 0) | (e.buttons & 4 ? 2 : 0) | (e.buttons & 2 ? 4 : 0);
}
function onPointer(kind, e) {
  if (!Page.running) return;
  const room = $('room').getBoundingClientRect(), dpr = devicePixelRatio;
  const button = kind === POINTER.down || kind === POINTER.up ? [1, 2, 4][e.button] || 0 : 0;
  const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  const wx = kind === POINTER.wheel ? Math.sign(e.deltaX) : 0, wy = kind === POINTER.wheel ? -Math.sign(e.deltaY) : 0;
  callEditor('page_pointer', [kind, Math.floor((e.clientX - room.left) * dpr), Math.floor((e.clientY - room.top) * dpr),
                              button, pointerButtons(e), mods, wx, wy]);
  Page.wake();
}

function onKey(e) {
  if (e.target.closest && e.target.closest('#panel, #notice')) return;
  if (!Page.running) return;
  if (e.key === 'F11') { e.preventDefault(); if (!e.repeat) toggleFullScreen(); return; }
  if (e.key === 'F12') { e.preventDefault(); if (!e.repeat) savePicture(); return; }
  if (e.key === 'F1') { e.preventDefault(); if (!e.repeat) Page.toggleHelp(); return; }
  if (e.key === 'F2') { e.preventDefault(); if (!e.repeat) $('panel').hidden = !$('panel').hidden; return; }
  if (e.metaKey) return;
  const taken = callEditor('page_key', [e.code, e.key, e.ctrlKey ? 1 : 0, e.shiftKey ? 1 : 0, e.altKey ? 1 : 0]);
  if (taken) { e.preventDefault(); Page.wake(); }
}

// What to do after each way the editor can end.
const FAILURE_HELP = {
  'File open error': 'POSE_NEW.DAT, the pose library, is missing from your files or cannot be read.',
  'font loading error!': 'HANGUL.FNT or ENGLISH.FNT, the fonts, is missing from your files.',
  'POSE_NEW.DAT holds no whole pose record': 'POSE_NEW.DAT, the pose library, is damaged: it holds no whole record.',
};

function showNotice(title, text, help) {
  $('notice-title').textContent = title;
  $('notice-text').textContent = text;
  $('notice-help').textContent = help;
  $('notice').hidden = false;
  $('screen').hidden = true;
  document.body.dataset.ended = title;
}

function editorEnded(status) {
  Page.running = false;
  Page.ready = false;
  Page.unsaved(false);
  const message = Page.printed.join('\n').trim(), notes = Page.notes.join('\n').trim();
  $('mode').textContent = 'The editor is not running.';
  $('mode').hidden = false;
  $('lines').textContent = '';
  storeAndThen(listFiles);
  if (status === 0) {
    showNotice('The editor has ended.', '', 'Your files are kept in this browser.');
  } else if (status === 255) {
    showNotice('The editor stopped.', [message, notes].filter(Boolean).join('\n'),
               (FAILURE_HELP[message] || '') +
               ' Upload a good copy of the file (at the right), or reset to the sample data; then start again.');
  } else {
    showNotice('The editor could not start.', [message, notes].filter(Boolean).join('\n'),
               'Check the address\'s parameters, then start again.');
  }
}

// --- start-up -----------------------------------------------------------------

const startOptions = optionsFromAddress(location.search);

var Module = {
  arguments: startOptions.args,
  print: line => { Page.printed.push(line); console.log(line); },
  printErr: line => { Page.notes.push(line); console.warn(line); },
  preRun: [() => {
    FS.mkdir(WORK);
    FS.mount(IDBFS, {}, WORK);
    addRunDependency('work folder');
    FS.syncfs(true, err => {
      if (err) {
        console.error('pose-editor: could not read the stored work folder', err);
        Page.noStorage = true;
      }
      removeRunDependency('work folder');
    });
  }],
  onRuntimeInitialized: () => {
    copySample(false);
    FS.chdir(WORK);
    listFiles();
    if (Page.noStorage)
      $('upload-result').textContent = 'This browser keeps no files for this page (its storage, IndexedDB, ' +
                                       'is not available): download what you want to keep.';
    Page.ready = true;
    Page.running = true;
    $('room').focus();
    Module.callMain(startOptions.args);
    // The editor ends by exit, from inside a wake-up of the sleeping main
    // loop: its ExitStatus is the end of the run, not an error (onExit has it).
    if (typeof Asyncify === 'object' && Asyncify.currData)
      Asyncify.whenDone().catch(e => { if (!(e instanceof ExitStatus)) throw e; });
    Page.filesMayHaveChanged();
  },
  onExit: status => editorEnded(status),
  onAbort: what => {
    Page.running = false;
    showNotice('The editor stopped.', String(what), 'This is a fault of the editor; please report it.');
  },
};

window.addEventListener('DOMContentLoaded', () => {
  document.addEventListener('keydown', onKey);
  const room = $('room');
  room.addEventListener('mousedown', () => room.focus());
  room.addEventListener('pointermove', e => onPointer(POINTER.move, e));
  room.addEventListener('pointerdown', e => {
    if (!Page.running) return;
    // A drag that leaves the picture still belongs to it.
    room.setPointerCapture(e.pointerId);
    onPointer(POINTER.down, e);
  });
  room.addEventListener('pointerup', e => onPointer(POINTER.up, e));
  room.addEventListener('pointerleave', e => onPointer(POINTER.leave, e));
  room.addEventListener('wheel', e => { e.preventDefault(); onPointer(POINTER.wheel, e); }, { passive: false });
  room.addEventListener('contextmenu', e => e.preventDefault());
  $('upload').addEventListener('change', e => { upload(Array.from(e.target.files)); e.target.value = ''; });
  $('reset').addEventListener('click', resetToSample);
  $('notice-reset').addEventListener('click', resetToSample);
  $('notice-restart').addEventListener('click', restart);
  new ResizeObserver(() => { if (Page.running) Module._page_resized(); }).observe($('room'));
  if (startOptions.ignored.length)
    $('upload-result').textContent = 'Not options of the editor (ignored): ' + startOptions.ignored.join(', ');
});

window.addEventListener('beforeunload', e => {
  if (Page.running) Page.filesMayHaveChanged();
  if (!Page.isUnsaved || Page.leaving) return;
  e.preventDefault();
  e.returnValue = '';
});

window.addEventListener('error', e => {
  if (!Page.running && !Page.ready && $('notice').hidden)
    showNotice('The page could not start the editor.', String(e.message), 'Reload the page to try again.');
});
