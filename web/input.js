// What the user does to the page, as the editor's keys and pointer events:
// the keyboard, the mouse, touch gestures on the picture, the on-screen keys
// and the text field that brings up a phone's keyboard at a prompt.
'use strict';

// The editor's event queue (platform/events.h): kinds, buttons and modifiers.
const POINTER = { move: 0, down: 1, up: 2, wheel: 3, leave: 4 };
const BUTTON = { left: 1, middle: 2, right: 4 };
const TOUCH_SLOP = 8;     // CSS pixels a finger moves before a touch is a drag, not a tap
const PINCH_STEP = 1.25;  // fingers this much further apart (or closer) are one turn of the wheel

function postPointer(kind, x, y, button, buttons, mods = 0, wheelY = 0, wheelX = 0) {
  if (!Page.running) return;
  const room = $('room').getBoundingClientRect(), dpr = devicePixelRatio;
  callEditor('page_pointer', [kind, Math.floor((x - room.left) * dpr), Math.floor((y - room.top) * dpr),
                              button, buttons, mods, wheelX, wheelY]);
  Page.wake();
}

function postKey(code, key, ctrl = false, shift = false, alt = false) {
  if (!Page.running) return false;
  const taken = callEditor('page_key', [code, key, ctrl ? 1 : 0, shift ? 1 : 0, alt ? 1 : 0]);
  if (taken) Page.wake();
  return taken;
}

// --- the mouse ---------------------------------------------------------------

// A wheel's turn in notches: a mouse's notch is 100 pixels or 3 lines, so a
// trackpad's small steps come as fractions of one.
const notches = (delta, mode) => delta / (mode === 1 ? 3 : mode === 2 ? 1 : 100);

const mods = e => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
const mouseButtons = e => (e.buttons & 1 ? 1 : 0) | (e.buttons & 4 ? 2 : 0) | (e.buttons & 2 ? 4 : 0);
const mouseButton = e => [BUTTON.left, BUTTON.middle, BUTTON.right][e.button] || 0;

// --- touch -------------------------------------------------------------------

// One finger is the mouse's left button; its press waits until the finger
// moves or lifts, so a second finger that follows makes a two-finger
// gesture instead of a click. Two fingers that move together orbit (the
// right button's drag at their midpoint); two that spread or close zoom (the
// wheel). A gesture keeps its meaning until every finger is up.
const Touch = {
  points: new Map(),  // pointerId -> {x, y}
  mode: 'none',       // 'waiting', 'one', 'two', 'orbit', 'pinch', 'done'
  start: null,
  d0: 0, m0: null, steps: 0,

  midpoint() {
    const [a, b] = [...this.points.values()];
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, d: Math.hypot(a.x - b.x, a.y - b.y) };
  },

  down(e) {
    this.points.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (this.points.size === 1 && this.mode === 'none') {
      this.mode = 'waiting';
      this.start = { x: e.clientX, y: e.clientY };
    } else if (this.points.size === 2 && this.mode === 'waiting') {
      const m = this.midpoint();
      this.mode = 'two';
      this.m0 = m;
      this.d0 = m.d;
      this.steps = 0;
    }
  },

  move(e) {
    const p = this.points.get(e.pointerId);
    if (!p) return;
    p.x = e.clientX;
    p.y = e.clientY;
    switch (this.mode) {
      case 'waiting':
        if (Math.hypot(p.x - this.start.x, p.y - this.start.y) < TOUCH_SLOP) return;
        this.mode = 'one';
        postPointer(POINTER.down, this.start.x, this.start.y, BUTTON.left, BUTTON.left);
        postPointer(POINTER.move, p.x, p.y, 0, BUTTON.left);
        return;
      case 'one': postPointer(POINTER.move, p.x, p.y, 0, BUTTON.left); return;
      case 'two': {
        const m = this.midpoint();
        if (Math.abs(m.d - this.d0) > 2 * TOUCH_SLOP) this.mode = 'pinch';
        else if (Math.hypot(m.x - this.m0.x, m.y - this.m0.y) > 2 * TOUCH_SLOP) {
          this.mode = 'orbit';
          postPointer(POINTER.down, this.m0.x, this.m0.y, BUTTON.right, BUTTON.right);
        }
        if (this.mode !== 'two') this.move(e);
        return;
      }
      case 'orbit': {
        const m = this.midpoint();
        postPointer(POINTER.move, m.x, m.y, 0, BUTTON.right);
        return;
      }
      case 'pinch': {
        const m = this.midpoint();
        const want = Math.trunc(Math.log(Math.max(m.d, 1) / Math.max(this.d0, 1)) / Math.log(PINCH_STEP));
        for (; this.steps < want; ++this.steps) postPointer(POINTER.wheel, this.m0.x, this.m0.y, 0, 0, 0, 1);
        for (; this.steps > want; --this.steps) postPointer(POINTER.wheel, this.m0.x, this.m0.y, 0, 0, 0, -1);
        return;
      }
      default: return;
    }
  },

  // A touch the browser cancels (it took the gesture for itself) goes back
  // where it started before it lifts, so its drag or orbit does nothing; a
  // press not yet moved is dropped. Zoom steps already taken stay.
  up(e, cancelled) {
    const p = this.points.get(e.pointerId);
    if (!p) return;
    this.points.delete(e.pointerId);
    const others = [...this.points.values()];
    switch (this.mode) {
      case 'waiting':
        if (!cancelled) {
          postPointer(POINTER.down, this.start.x, this.start.y, BUTTON.left, BUTTON.left);
          postPointer(POINTER.up, this.start.x, this.start.y, BUTTON.left, 0);
        }
        break;
      case 'one': {
        const at = cancelled ? this.start : p;
        if (cancelled) postPointer(POINTER.move, at.x, at.y, 0, BUTTON.left);
        postPointer(POINTER.up, at.x, at.y, BUTTON.left, 0);
        break;
      }
      case 'orbit': {
        const at = cancelled ? this.m0 : others.length ? { x: (p.x + others[0].x) / 2, y: (p.y + others[0].y) / 2 } : p;
        if (cancelled) postPointer(POINTER.move, at.x, at.y, 0, BUTTON.right);
        postPointer(POINTER.up, at.x, at.y, BUTTON.right, 0);
        break;
      }
      default: break;
    }
    this.mode = this.points.size === 0 ? 'none' : 'done';
  },
};

// --- the keyboard ----------------------------------------------------------------

// Keys the page keeps for itself; the rest go to the editor. Tab never goes
// there (the editor has no use for it): it moves between the picture, the
// keys and the buttons.
function onKey(e) {
  if (e.key === 'Tab') return;
  const inField = e.target === $('typed');
  if (!inField && e.target.closest && e.target.closest('#panel, #notice, #touch')) return;
  if (!Page.running) return;
  if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
    e.preventDefault();
    if (!e.repeat) toggleFullScreen();
    return;
  }
  if (e.key === 'F12') { e.preventDefault(); if (!e.repeat) savePicture(); return; }
  if (e.key === 'F1') { e.preventDefault(); if (!e.repeat) Page.toggleHelp(); return; }
  if (e.key === 'F2') { e.preventDefault(); if (!e.repeat) togglePanel(); return; }
  if (e.metaKey) return;
  // The text field types through its input events, which a phone's keyboard sends too.
  if (inField && (e.isComposing || e.key === 'Backspace' || e.key === 'Enter' || (e.key.length === 1 && !e.ctrlKey)))
    return;
  if (postKey(e.code, e.key, e.ctrlKey, e.shiftKey, e.altKey)) e.preventDefault();
}

// --- the text field ----------------------------------------------------------------

// The field holds the line typed at the prompt; what the user changes in it
// is sent as the keys that make the same change (Backspaces, then the
// characters), however the phone's keyboard made it.
const Typing = {
  sent: '',    // the field's text as the editor has been told it
  mode: '',    // the mode, or the prompt waiting

  changed() {
    const field = $('typed'), now = field.value;
    let same = 0;
    while (same < now.length && same < this.sent.length && now[same] === this.sent[same]) ++same;
    for (let i = same; i < this.sent.length; ++i) postKey('Backspace', 'Backspace');
    let kept = now.slice(0, same);
    for (const c of now.slice(same)) {
      if (c < ' ' || c > '~') continue;  // the editor's line takes ASCII only
      postKey('', c);
      kept += c;
    }
    if (kept !== now) field.value = kept;
    this.sent = kept;
  },

  // At each new prompt the field starts empty, as the editor's line does.
  // On a touch screen it takes the focus, so that the keyboard comes up,
  // and gives it back when the prompt is answered, so that the picture shows again.
  record(r) {
    const prompting = r.mode === 'typing';
    const now = prompting ? r.prompt_korean + '\n' + r.prompt_english : r.mode;
    if (now === this.mode) return;
    const field = $('typed'), wasPrompting = document.body.classList.contains('prompting');
    this.mode = now;
    field.value = '';
    this.sent = '';
    setText($('typed-label'), prompting ? [r.prompt_korean, r.prompt_english].filter(Boolean).join(' ') : 'Type here');
    document.body.classList.toggle('prompting', prompting);
    if (!document.body.classList.contains('touch')) return;
    if (prompting && document.activeElement !== field) field.focus({ preventScroll: true });
    if (!prompting && wasPrompting && document.activeElement === field) field.blur();
  },
};

function togglePanel() {
  $('panel').hidden = !$('panel').hidden;
  document.body.classList.toggle('no-panel', $('panel').hidden);
}

function useTouchLayout() {
  if (document.body.classList.contains('touch')) return;
  document.body.classList.add('touch');
  Page.resized();
}

window.addEventListener('DOMContentLoaded', () => {
  document.addEventListener('keydown', onKey);
  const room = $('room');
  if (matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) useTouchLayout();
  room.addEventListener('mousedown', () => room.focus());
  room.addEventListener('pointerdown', e => {
    if (!Page.running) return;
    if (e.pointerType === 'touch') { useTouchLayout(); Touch.down(e); return; }
    // A drag that leaves the picture still belongs to it.
    room.setPointerCapture(e.pointerId);
    postPointer(POINTER.down, e.clientX, e.clientY, mouseButton(e), mouseButtons(e), mods(e));
  });
  room.addEventListener('pointermove', e => {
    if (e.pointerType === 'touch') Touch.move(e);
    else postPointer(POINTER.move, e.clientX, e.clientY, 0, mouseButtons(e), mods(e));
  });
  room.addEventListener('pointerup', e => {
    if (e.pointerType === 'touch') Touch.up(e, false);
    else postPointer(POINTER.up, e.clientX, e.clientY, mouseButton(e), mouseButtons(e), mods(e));
  });
  room.addEventListener('pointercancel', e => {
    if (e.pointerType === 'touch') Touch.up(e, true);
    else for (const b of Object.values(BUTTON)) postPointer(POINTER.up, e.clientX, e.clientY, b, 0, mods(e));
  });
  room.addEventListener('pointerleave', e => {
    if (e.pointerType !== 'touch') postPointer(POINTER.leave, e.clientX, e.clientY, 0, 0, mods(e));
  });
  room.addEventListener('wheel', e => {
    e.preventDefault();
    postPointer(POINTER.wheel, e.clientX, e.clientY, 0, 0, mods(e), -notches(e.deltaY, e.deltaMode),
                notches(e.deltaX, e.deltaMode));
  }, { passive: false });
  room.addEventListener('contextmenu', e => e.preventDefault());

  // The on-screen keys keep the focus where it was, so a phone's keyboard stays up.
  const keys = $('keys');
  keys.addEventListener('pointerdown', e => { if (e.target.closest('button')) e.preventDefault(); });
  keys.addEventListener('click', e => {
    const b = e.target.closest('button[data-key]');
    if (b) postKey(b.dataset.code, b.dataset.key);
  });
  const field = $('typed');
  field.addEventListener('input', () => Typing.changed());
  $('typing').addEventListener('submit', e => {
    e.preventDefault();
    postKey('Enter', 'Enter');
  });
});
