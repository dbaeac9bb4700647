// The page around the editor: the canvas and its scaling room, the panel with
// the status, and the notices. The editor itself (editor.js, editor.wasm)
// talks to this file through `Page` (see platform/web.cpp); the start-up is
// start.js, the files files.js, the folder's storage storage.js, the keys and
// the pointer input.js.
'use strict';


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

// Text with its Korean runs marked lang=ko, so a screen reader speaks them as Korean.
const HANGUL_RUN = /[\u1100-\u11ff\u3130-\u318f\uac00-\ud7a3]+(?:[\s.,?!]+[\u1100-\u11ff\u3130-\u318f\uac00-\ud7a3]+)*[.?!]?/g;
function setText(element, text) {
  element.textContent = '';
  let at = 0;
  for (const m of text.matchAll(HANGUL_RUN)) {
    element.append(text.slice(at, m.index));
    const span = document.createElement('span');
    span.lang = 'ko';
    span.textContent = m[0];
    element.append(span);
    at = m.index + m[0].length;
  }
  element.append(text.slice(at));
}

// A strip of the panel (platform/status_record.h, ModeLine): its characters
// in fixed-width columns, each span of cells on the window's colours.
function drawStrip(element, line) {
  element.classList.add('strip');
  const chars = Array.from(line.text), hex = rgb => '#' + rgb.toString(16).padStart(6, '0');
  let at = 0;
  for (const [first, count, colour, ink] of line.cells) {
    if (count <= 0 || first < at) continue;
    element.append(chars.slice(at, first).join(''));
    const cell = document.createElement('span');
    cell.className = 'cell';
    cell.style.background = hex(colour);
    cell.style.color = hex(ink);
    cell.textContent = chars.slice(first, first + count).join('');
    element.append(cell);
    at = Math.max(first, Math.min(chars.length, first + count));
  }
  element.append(chars.slice(at).join(''));
}

const Page = {
  ready: false,     // the canvas is there for the editor to draw in
  running: false,   // the editor's main loop is alive
  filesReady: false,
  isUnsaved: false,
  leaving: false,   // the page reloads on purpose after asking
  printed: [],      // what the editor printed: a failure's message
  notes: [],        // and on standard error: where it looked, a bad option
  waker: null,
  timer: 0,
  image: null,
  frame: null,      // the 320 x 200 picture, one canvas pixel per frame pixel
  said: '',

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
  resized() { if (this.running) Module._page_resized(); },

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

  // The window's title line: the tab's title here, and what the picture shows for assistive technology.
  status(text) {
    document.title = text;
    $('screen').setAttribute('aria-label', 'The editor\'s picture: ' + text);
  },

  // The status record (platform/status_record.h), drawn as the panel once per
  // frame of the browser however often it changes (playback changes it every frame).
  panel(r) {
    this.record = r;
    this.unsaved(r.unsaved_turns);
    Typing.record(r);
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
      if (line.strip) drawStrip(p, line);
      else setText(p, line.text || '\u00a0');
      box.appendChild(p);
    }
    this.say(r);
    this.drawOutlines();
  },

  // The live region: the prompt waiting, else the newest message.
  say(r) {
    const last = r.messages[r.messages.length - 1];
    const text = r.mode === 'typing' ? [r.prompt_korean, r.prompt_english].filter(Boolean).join(' ')
               : last ? [last.korean, last.english].filter(Boolean).join(' ') : '';
    if (text === this.said) return;
    this.said = text;
    setText($('say'), text);
  },

  // The window's list, the page's own lines behind it.
  help() {
    if (!this.helpLines) {
      const lines = JSON.parse(UTF8ToString(Module._page_help()));
      lines.splice(lines.length - 1, 0,
        { text: 'Page', tone: 'heading' },
        { text: 'Tab / Shift+Tab: to the keys, buttons and files and back (the editor never gets Tab)', tone: 'plain' },
        { text: 'touch: tap = click, one finger drags as the left button', tone: 'plain' },
        { text: 'two fingers: drag to orbit, pinch to zoom', tone: 'plain' },
        { text: 'the text field under the picture types at a prompt', tone: 'plain' },
        { text: '', tone: 'plain' });
      this.helpLines = lines;
    }
    return this.helpLines;
  },

  toggleHelp() {
    this.showHelp = !this.showHelp;
    $('help-button').setAttribute('aria-pressed', String(this.showHelp));
    if (this.record) this.drawPanel(this.record);
  },

  // The outlines the window is handed, in its order and colours, over the
  // picture, never into the frame.
  drawOutlines() {
    const overlay = $('overlay'), r = this.record, plan = this.plan;
    if (!plan) return;
    const hex = (n, digits) => n.toString(16).padStart(digits, '0');
    const layers = r ? r.outlines.filter(o => o.lines.length).map(o => [o.lines, '#' + hex(o.rgb, 6) + hex(o.alpha, 2)])
                     : [];
    const drawn = JSON.stringify([plan, layers]);
    if (drawn === this.outlinesDrawn) return;
    this.outlinesDrawn = drawn;
    if (overlay.width !== plan.w || overlay.height !== plan.h) { overlay.width = plan.w; overlay.height = plan.h; }
    const ctx = overlay.getContext('2d');
    ctx.clearRect(0, 0, overlay.width, overlay.height);
    const sx = plan.w / 320, sy = plan.h / 200;
    for (const [segments, colour] of layers) {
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
  filesMayHaveChanged() { Store.store(); },

  // A banner at the top of the panel about the files: no storage, read-only, taken over.
  banner(text, button) {
    const note = $('owner-note');
    note.hidden = false;
    setText($('owner-text'), text);
    const b = $('owner-button');
    b.hidden = !button;
    if (button) { b.textContent = button.label; b.onclick = button.action; }
  },
  takenOver(why) {
    const t = new Date();
    this.banner('This tab no longer stores your files: ' + why + ' (' + t.toLocaleTimeString() + '). What you ' +
                'save here from now on stays in this tab only; download it to keep it.',
                { label: 'Take the files over again (reloads this tab)', action: takeOverAgain });
  },
  storageFailed(e) {
    console.error('pose-editor: could not store the work folder', e);
    this.storageError = e;
    const why = storageRefusal(e);
    this.banner('이 브라우저에 파일을 저장하지 못했습니다 (' + why.korean + '). 이제부터 이 탭은 아무것도 저장하지 ' +
                '않습니다: 남길 것을 내려받은 뒤 페이지를 다시 불러오세요.\n' +
                'Your files could not be stored in this browser (' + why.english + '), so this tab ' +
                'stores nothing from now on: download what you want to keep, then reload the page.');
  },
};

// Why the browser would not store the folder, in both languages; its own message stays in the English.
function storageRefusal(e) {
  const message = String(e && e.message || e);
  const full = e && e.name === 'QuotaExceededError';
  return { korean: full ? '브라우저의 저장 공간이 모자랍니다' : '브라우저가 저장을 거부했습니다',
           english: full ? 'the browser\'s storage is full: ' + message : 'the browser refused: ' + message };
}

function savePicture() {
  if (!Page.frame) return;
  Page.frame.toBlob(blob => download('pose-editor-' + stamp(new Date()) + '.png', blob), 'image/png');
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else $('room').requestFullscreen().catch(() => {});
}

// --- notices -----------------------------------------------------------------------

function showNotice(title, text, help, buttons) {
  $('notice-title').textContent = title;
  $('notice-text').textContent = text;
  $('notice-help').textContent = help;
  const row = $('notice-buttons');
  row.textContent = '';
  for (const b of buttons || [RESTART, RESET]) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = b.id;
    button.textContent = b.label;
    button.addEventListener('click', b.action);
    row.appendChild(button);
  }
  $('loading').hidden = true;
  $('notice').hidden = false;
  $('screen').hidden = true;
  document.body.classList.add('noticed');
  if (row.firstChild) row.firstChild.focus({ preventScroll: true });
}
function hideNotice() {
  $('notice').hidden = true;
  $('screen').hidden = false;
  document.body.classList.remove('noticed');
}
const RESTART = { id: 'notice-restart', label: 'Start the editor again', action: () => restart() };
const RESET = { id: 'notice-reset', label: 'Reset to the sample data', action: () => resetToSample() };
const RELOAD = { id: 'notice-reload', label: 'Reload the page', action: () => location.reload() };

// What to do after each way the editor can end.
const FAILURE_HELP = {
  'File open error': 'POSE_NEW.DAT, the pose library, is missing from your files or cannot be read.',
  'font loading error!': 'HANGUL.FNT or ENGLISH.FNT, the fonts, is missing from your files.',
  'POSE_NEW.DAT holds no whole pose record': 'POSE_NEW.DAT, the pose library, is damaged: it holds no whole record.',
};

// The editor's option errors name its command-line options; here they are the address's parameters.
function asAddressParameters(lines) {
  return lines.filter(l => !l.startsWith('Try \'pose-editor --help\''))
              .map(l => l.replace(/^pose-editor: /, '').replace(/--([a-z-]+)/g, (all, name) => '?' + name));
}

function editorEnded(status) {
  Page.running = false;
  Page.ready = false;
  Page.unsaved(false);
  const message = Page.printed.join('\n').trim(), notes = Page.notes.join('\n').trim();
  $('mode').textContent = 'The editor is not running.';
  $('mode').hidden = false;
  $('lines').textContent = '';
  Store.store();
  document.body.dataset.ended = String(status);
  if (status === 0) {
    showNotice('The editor has ended.', '', 'Your files are kept in this browser.');
  } else if (status === 255) {
    showNotice('The editor stopped.', [message, notes].filter(Boolean).join('\n'),
               (FAILURE_HELP[message] || '') +
               ' Upload a good copy of the file (at the right), or reset to the sample data; then start again.');
  } else {
    showNotice('The editor could not start.', asAddressParameters(Page.notes).join('\n'),
               'The page\'s options are the address\'s parameters: ?playback-fps=N (1 to 1000 poses a second), ' +
               '?aspect=4:3 or ?aspect=square, ?integer. Mend the address, then start again.',
               [{ id: 'notice-restart', label: 'Start without options', action: () => { location.search = ''; } }]);
  }
}
