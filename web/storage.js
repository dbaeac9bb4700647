// The work folder in the browser's storage, and which tab may write it.
//
// One tab at a time owns the folder (a Web Lock, or where the page has none,
// a question over a BroadcastChannel); another tab asks its user whether to
// take over or to open read-only. The owner stores each file that changed
// since it last read or wrote it, and removes only files it removed itself:
// a file another tab stored is never taken away by a tab that did not know it.
//
// The stored form is IndexedDB as Emscripten's IDBFS keeps it (database
// '/work', store FILE_DATA, one entry per path), so the start-up reads it
// with FS.syncfs and folders stored before this page kept them still load.
'use strict';

const WORK = '/work';  // the user's folder
const FOLDER_LOCK = 'pose-editor work folder';
const TAKE_OVER_WAIT_MS = 3000;  // for the owner to store its last files and let go

const Store = {
  writable: false,   // this tab owns the folder
  known: new Map(),  // name -> what storage holds of it, as far as this tab knows
  busy: false,
  again: false,
  stores: 0,         // looks at the folder done (storing nothing where the tab does not own it), for the tests
  db: null,

  signature(stat) { return stat.mode + ':' + stat.size + ':' + stat.mtime.getTime(); },

  entries() {
    const out = new Map();
    for (const name of FS.readdir(WORK)) {
      if (name === '.' || name === '..' || name[0] === '.') continue;
      out.set(name, FS.stat(WORK + '/' + name));
    }
    return out;
  },

  // Reads the stored folder into /work (mounted as IDBFS), once, at start-up.
  load() {
    return new Promise((resolve, reject) => FS.syncfs(true, err => {
      if (err) { reject(err); return; }
      for (const [name, stat] of this.entries()) this.known.set(name, this.signature(stat));
      resolve();
    }));
  },

  // The same database IDBFS reads at start-up, for the stores of single files.
  database() {
    if (this.db) return Promise.resolve(this.db);
    return new Promise((resolve, reject) => {
      const req = indexedDB.open(WORK, 21);  // IDBFS's version and layout
      req.onupgradeneeded = () => {
        const db = req.result;
        const store = db.objectStoreNames.contains('FILE_DATA') ? req.transaction.objectStore('FILE_DATA')
                                                                 : db.createObjectStore('FILE_DATA');
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = () => { this.db = req.result; resolve(this.db); };
      req.onerror = () => reject(req.error);
    });
  },

  // Stores what changed; calls made meanwhile are folded into one more, so
  // the last call is always followed by a whole look at the folder.
  store() {
    if (!this.writable && !this.busy) { this.counted(); return Promise.resolve(); }
    if (this.busy) { this.again = true; return this.idle(); }
    this.busy = true;
    const run = async () => {
      do {
        this.again = false;
        try { await this.storeChanges(); } catch (e) {
          Page.storageFailed(e);
          this.writable = false;
        }
      } while (this.again && this.writable);
      this.busy = false;
      this.counted();
      this.waiting.splice(0).forEach(w => w());
    };
    run();
    return this.idle();
  },
  counted() {
    ++this.stores;
    document.body.dataset.stores = String(this.stores);
    Files.list();
  },
  waiting: [],
  // Resolves once no store is running or due.
  idle() { return this.busy ? new Promise(r => this.waiting.push(r)) : Promise.resolve(); },

  async storeChanges() {
    const now = this.entries(), put = [], gone = [];
    for (const [name, stat] of now) if (this.known.get(name) !== this.signature(stat)) put.push(name);
    for (const name of this.known.keys()) if (!now.has(name)) gone.push(name);
    if (!put.length && !gone.length) return;
    const db = await this.database();
    const tx = db.transaction(['FILE_DATA'], 'readwrite'), files = tx.objectStore('FILE_DATA');
    const done = new Map();
    for (const name of put) {
      const stat = now.get(name), path = WORK + '/' + name;
      const entry = { timestamp: stat.mtime, mode: stat.mode };
      if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
      files.put(entry, path);
      done.set(name, this.signature(stat));
    }
    for (const name of gone) files.delete(WORK + '/' + name);
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error('the store was cut short'));
    });
    for (const [name, sig] of done) this.known.set(name, sig);
    for (const name of gone) this.known.delete(name);
  },
};

// Which tab owns the folder.
const Owner = {
  channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel(FOLDER_LOCK) : null,
  release: null,  // lets go of the Web Lock
  role: '',       // 'owner', 'read-only', 'taken' (another tab took over)

  // 'owner' or 'read-only'; ask(resolve) shows the user the choice when another tab owns it.
  async claim(ask) {
    if (this.channel) this.channel.onmessage = e => this.heard(e.data);
    if (await this.tryOwn()) return this.become('owner');
    const choice = await new Promise(ask);
    if (choice === 'read-only') return this.become('read-only');
    if (this.channel) this.channel.postMessage('take-over');
    if (!(await this.tryOwn(TAKE_OVER_WAIT_MS)) && !(await this.tryOwn(0, true))) return this.become('read-only');
    return this.become('owner');
  },

  become(role) {
    this.role = role;
    Store.writable = role === 'owner';
    document.body.dataset.owner = role;
    return role;
  },

  // Without waiting (ms undefined), waiting up to ms, or taking the lock from
  // a tab that does not answer (steal). Without Web Locks the tabs ask each other.
  tryOwn(ms, steal) {
    if (!navigator.locks) return steal ? Promise.resolve(true) : this.askAround(ms);
    return new Promise(resolve => {
      const options = {};
      let timer = 0;
      if (steal) options.steal = true;
      else if (ms === undefined) options.ifAvailable = true;
      else {
        const stop = new AbortController();
        options.signal = stop.signal;
        timer = setTimeout(() => stop.abort(), ms);
      }
      navigator.locks.request(FOLDER_LOCK, options, lock => {
        clearTimeout(timer);
        if (!lock) { resolve(false); return undefined; }
        resolve(true);
        return new Promise(r => { this.release = r; });
      }).catch(e => {
        clearTimeout(timer);
        if (this.role === 'owner') this.lost('another tab took the files over without waiting for this one');
        // Aborted: the wait was up, or another tab took the lock. Anything else: no locks here after all.
        if (e && e.name === 'AbortError') resolve(false);
        else resolve(steal || this.askAround(ms));
      });
    });
  },

  // The BroadcastChannel way: an owner answers 'mine'; silence means no owner.
  askAround(ms) {
    if (!this.channel) return Promise.resolve(true);
    return new Promise(resolve => {
      let answered = false;
      this.heardMine = () => { answered = true; };
      this.channel.postMessage('who-owns');
      setTimeout(() => { this.heardMine = null; resolve(!answered); }, ms === undefined ? 300 : Math.min(ms, 1000));
    });
  },

  async heard(message) {
    if (message === 'mine' && this.heardMine) this.heardMine();
    if (this.role !== 'owner') return;
    if (message === 'who-owns') this.channel.postMessage('mine');
    if (message === 'take-over') {
      await Store.store();
      this.lost('your files were taken over by another tab of this page');
    }
  },

  lost(why) {
    if (this.role !== 'owner') return;
    this.become('taken');
    if (this.release) { this.release(); this.release = null; }
    Page.takenOver(why);
  },
};
