// The user's files on the page: the list with size and time, saving one to
// disk, uploads (by the button or dropped on the page), each checked by the
// editor before it may replace anything, and the reset to the sample data.
'use strict';

const SAMPLE = '/sample';  // the sample data that comes with the page
const LARGEST_UPLOAD = 16 * 1024 * 1024;
// Read once at start-up: a new copy counts from the next start.
const READ_AT_START = ['PALETTE.DAT', 'HANGUL.FNT', 'ENGLISH.FNT'];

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

function download(name, bytes) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type: 'application/octet-stream' }));
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// Through the browser's file picker where it has one, so the file lands
// where the user says; a download elsewhere, or when the picker fails.
async function saveToDisk(name, bytes) {
  if (typeof window.showSaveFilePicker === 'function') {
    try {
      const handle = await window.showSaveFilePicker({ suggestedName: name });
      const out = await handle.createWritable();
      await out.write(bytes);
      await out.close();
      return;
    } catch (e) {
      if (e && e.name === 'AbortError') return;  // the user said no
    }
  }
  download(name, bytes);
}

const stamp = t => {
  const two = n => String(n).padStart(2, '0');
  return t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' + two(t.getHours()) +
         two(t.getMinutes()) + two(t.getSeconds());
};
const bytesText = n => n.toLocaleString('en') + (n === 1 ? ' byte' : ' bytes');
// A refusal or failure: the Korean line, then the English. The editor's
// answers already come as the two lines; the page's own causes are worded here.
const inBoth = (korean, english) => korean + '\n' + english;
const NOTHING_CHANGED = [' 바뀐 것이 없습니다.', ' Nothing was changed.'];
const withEach = (words, [koreanTail, englishTail]) => {
  const [korean, english] = words.split('\n');
  return inBoth(korean + koreanTail, english + englishTail);
};
const fileFailure = (name, e) => e && typeof e.errno === 'number' ? callEditor('page_file_failure', [name, e.errno], true)
                                                                   : null;
const timeText = t => t.toLocaleString(undefined, { year: 'numeric', month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });

const Files = {
  shown: '',
  undo: null,  // { name, bytes }: what the last replace took away, to put back

  // Drawn again only when a file changed, so a button is not replaced under the user's pointer or focus.
  list() {
    let names;
    try { names = workFiles(); } catch (e) { return; }
    const stats = names.map(n => FS.stat(WORK + '/' + n));
    const key = JSON.stringify([names, stats.map(s => [s.size, s.mtime.getTime()]), this.undo && this.undo.name]);
    if (key === this.shown) return;
    this.shown = key;
    const list = $('files');
    list.textContent = '';
    names.forEach((name, i) => {
      const li = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'file';
      button.textContent = name;
      button.dataset.name = name;
      button.setAttribute('aria-label', 'Save ' + name + ' to disk');
      button.addEventListener('click', () => saveToDisk(name, FS.readFile(WORK + '/' + name)));
      const about = document.createElement('span');
      about.className = 'size';
      about.textContent = bytesText(stats[i].size) + ', ' + timeText(stats[i].mtime);
      li.append(button, ' ', about);
      list.appendChild(li);
    });
    const back = $('put-back');
    back.hidden = !this.undo;
    if (this.undo) back.textContent = 'Put back the ' + this.undo.name + ' the last upload replaced';
  },

  report(lines) {
    const out = $('upload-result');
    setText(out, lines.join('\n'));
    out.dataset.done = String((Number(out.dataset.done) || 0) + 1);
  },

  async upload(files) {
    if (!Page.filesReady) {
      this.report([Start.failed
        ? inBoth('편집기를 불러오지 못해 올린 파일을 검사할 수 없습니다: 먼저 페이지를 다시 불러오세요.',
                 'The editor did not load, so uploads cannot be checked: reload the page first.')
        : inBoth('편집기를 불러오는 중입니다: 그림이 보이면 다시 올리세요.',
                 'The editor is still loading: upload again once it shows its picture.')]);
      return;
    }
    const lines = [];
    let restartNeeded = false;
    for (const file of files) {
      const name = callEditor('page_user_file_name', [file.name], true);
      if (!name) {
        const ours = 'POSE_NEW.DAT, PALETTE.DAT, HANGUL.FNT, ENGLISH.FNT, MOTION.DAT';
        lines.push(inBoth(file.name + ': 편집기가 읽는 파일이 아닙니다 (' + ours + ', 11자 이하의 NAME.SEQ 또는 NAME.motion).',
                          file.name + ': not a file the editor reads (' + ours + ', a NAME.SEQ of at most 11 characters or a NAME.motion).'));
        continue;
      }
      if (file.size > LARGEST_UPLOAD) {
        const most = LARGEST_UPLOAD / (1024 * 1024) + ' MB';
        lines.push(withEach(callEditor('page_file_too_large', [file.name], true), [' (최대 ' + most + ').', ' (at most ' + most + ').']));
        continue;
      }
      let bytes;
      try { bytes = new Uint8Array(await file.arrayBuffer()); } catch (e) {
        lines.push(inBoth(file.name + ': 브라우저가 파일을 읽지 못했습니다 (' + e.message + ').',
                          file.name + ': could not be read (' + e.message + ').'));
        continue;
      }
      const outcome = this.take(name, bytes, file.name);
      lines.push(outcome);
      if (outcome.endsWith('stored.') && READ_AT_START.includes(name)) restartNeeded = true;
    }
    if (restartNeeded) lines.push('The palette and the fonts are read at start-up: start the editor again to use them.');
    if (!Store.writable && lines.some(l => l.endsWith('stored.')))
      lines.push(inBoth('이 탭은 파일을 저장하지 않습니다: 받은 파일은 이 탭에만 남습니다.',
                        'This tab does not store your files: what it took stays in this tab only.'));
    this.report(lines);
    const storing = Store.writable;
    await Store.store();
    // The browser's storage can still say no after the editor said yes.
    const stored = lines.filter(l => l.endsWith('stored.')).map(l => l.slice(0, l.indexOf(':')));
    if (storing && !Store.writable && stored.length) {
      const why = storageRefusal(Page.storageError);
      this.report(lines.concat(stored.map(n => inBoth(n + ': ' + why.korean + '. 이 탭에만 남습니다.',
                                                        n + ': ' + why.english + '. It stays in this tab only.'))));
    }
    if (restartNeeded && Page.running &&
        confirm('Start the editor again now to use the new palette or fonts?' +
                (Page.isUnsaved ? '\nJoints turned since the last load or save are lost.' : '')))
      restart();
  },

  uploadSafely(files) {
    return this.upload(files).catch(e => {
      const why = String(e && e.message || e);
      this.report([inBoth('올리지 못했습니다: ' + why + '.', 'The upload failed: ' + why + '.')]);
    });
  },

  // Checks the bytes as the editor's file `name` and stores them; a file
  // they would replace is kept (downloaded, and in the undo step) once the user agrees.
  take(name, bytes, given) {
    const temp = WORK + '/.upload-' + name;
    try { FS.writeFile(temp, bytes); } catch (e) {
      const words = fileFailure(given, e);
      if (!words) throw e;
      return withEach(words, NOTHING_CHANGED);
    }
    const problem = callEditor('page_check_user_file', [name, temp], true);
    if (problem) {
      FS.unlink(temp);
      return withEach(problem.split('\n').map(p => given + ': ' + p).join('\n'), NOTHING_CHANGED);
    }
    const to = WORK + '/' + name, there = FS.analyzePath(to);
    const old = there.exists && FS.isFile(there.object.mode) ? FS.readFile(to) : null;
    if (old && old.length === bytes.length && old.every((b, i) => b === bytes[i])) {
      FS.unlink(temp);
      return name + ': the same as yours; nothing to change.';
    }
    if (old) {
      const when = FS.stat(to).mtime;
      const ask = 'Replace your ' + name + ' (' + bytesText(old.length) + ', ' + timeText(when) + ') with ' +
                  given + ' (' + bytesText(bytes.length) + ')?\n\nYour ' + name + ' is downloaded first, and ' +
                  '"Put back" in the file list brings it back.';
      if (!confirm(ask)) { FS.unlink(temp); return given + ': not stored; your ' + name + ' stays.'; }
      const dot = name.lastIndexOf('.');
      download(name.slice(0, dot) + '-before-' + stamp(when) + name.slice(dot), old);
      this.undo = { name, bytes: old };
    }
    try {
      // An empty folder under the name (which the editor takes for a missing file) makes way.
      if (there.exists && FS.isDir(there.object.mode)) FS.rmdir(to);
      FS.rename(temp, to);
    } catch (e) {
      FS.unlink(temp);
      return inBoth(given + ': ' + name + ' 폴더가 있는 자리에 저장할 수 없습니다.',
                    given + ': could not be stored in place of the folder ' + name + '.');
    }
    return name + (old ? ': replaced yours, which was downloaded; stored.' : ': stored.');
  },

  // The undo step of a replace: the two versions change places, so a second
  // press takes the upload again.
  async putBack() {
    if (!this.undo) return;
    const { name, bytes } = this.undo, to = WORK + '/' + name;
    const there = FS.analyzePath(to);
    this.undo = there.exists && FS.isFile(there.object.mode) ? { name, bytes: FS.readFile(to) } : null;
    FS.writeFile(to, bytes);
    this.report([name + ': put back as it was before the upload.' +
                 (READ_AT_START.includes(name) ? ' Start the editor again to use it.' : '')]);
    await Store.store();
    this.list();
  },
};

function resetToSample() {
  const ask = 'Put the sample data back?\n\nPOSE_NEW.DAT, PALETTE.DAT, HANGUL.FNT, ENGLISH.FNT, WALK.SEQ, ' +
              'FIGHT.SEQ and jab.motion are replaced by the sample\'s; your other files (MOTION.DAT, your own ' +
              'sequences and motions) stay. The editor starts again.' +
              (Page.isUnsaved ? '\nJoints turned since the last load or save are lost.' : '');
  if (!confirm(ask)) return;
  copySample(true);
  restart();
}

function restart() {
  Page.leaving = true;
  Store.store().then(() => location.reload());
}

window.addEventListener('DOMContentLoaded', () => {
  $('upload').addEventListener('change', e => { Files.uploadSafely(Array.from(e.target.files)); e.target.value = ''; });
  $('upload-button').addEventListener('click', () => $('upload').click());
  $('put-back').addEventListener('click', () => Files.putBack().catch(e =>
    Files.report([inBoth('되돌리지 못했습니다: ' + e.message, 'Could not put it back: ' + e.message)])));
  $('reset').addEventListener('click', resetToSample);
  // Files dropped anywhere on the page are uploads.
  let over = 0;
  document.addEventListener('dragenter', e => {
    if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
    ++over;
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => { if (--over <= 0) { over = 0; document.body.classList.remove('dropping'); } });
  document.addEventListener('dragover', e => { if (e.dataTransfer) { e.preventDefault(); e.dataTransfer.dropEffect = 'copy'; } });
  document.addEventListener('drop', e => {
    e.preventDefault();
    over = 0;
    document.body.classList.remove('dropping');
    if (e.dataTransfer && e.dataTransfer.files.length) Files.uploadSafely(Array.from(e.dataTransfer.files));
  });
});
