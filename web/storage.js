// The game's data folder in this browser: loaded from IndexedDB when the game
// starts, and each file this tab changes saved back soon after the change.
// A save writes only what this tab wrote and deletes only what this tab
// deleted, so it never erases what another tab saved; it has a deadline, and
// one that fails or hangs is named on the page and tried again. Also: the
// size check for a chosen file, lasting storage, and the whole folder out
// to a tar file and back in.
'use strict';
window.cotaStorage = (function () {
  const FILE_LIMIT = 4 * 1024 * 1024;  // the game's own limit for a recording
  const IMPORT_LIMIT = 256 * 1024 * 1024;
  const DEADLINE_MS = 5000;
  const SOON_MS = 250;  // after a write: on disk well within a second
  const RETRY_MS = 5000;

  let FS = null;
  let IDBFS = null;
  let root = '';
  let tracking = false;
  let stopped = false;
  const changed = new Set();
  const removed = new Set();
  let saving = null;
  let again = false;
  let timer = 0;
  let retry = 0;  // after a failed save: a try again, should the game write nothing more
  const hooks = { problem() {}, saved() {} };

  function inside(p) { return typeof p === 'string' && p.startsWith(root + '/'); }
  function pathOf(x) {
    try {
      return typeof x === 'string' ? FS.lookupPath(x, { follow: false }).path : FS.getPath(x);
    } catch (e) {
      return '';
    }
  }

  function soon(ms) {
    if (timer || stopped) return;
    timer = setTimeout(() => {
      timer = 0;
      save();
    }, ms);
  }
  function touch(p) {
    if (!tracking || !inside(p)) return;
    changed.add(p);
    removed.delete(p);
    soon(SOON_MS);
  }
  function gone(p) {
    if (!tracking || !inside(p)) return;
    removed.add(p);
    changed.delete(p);
    soon(SOON_MS);
  }
  // Every path below `p` (and `p`), for renamed and removed folders.
  function walk(p, each) {
    each(p);
    let st;
    try {
      st = FS.stat(p);
    } catch (e) {
      return;
    }
    if (!FS.isDir(st.mode)) return;
    for (const n of FS.readdir(p)) if (n !== '.' && n !== '..') walk(p + '/' + n, each);
  }

  // The file system's own calls, watched: the game's writes come through them.
  function watch() {
    const wrap = (name, around) => {
      const call = FS[name];
      FS[name] = function () { return around(call, this, arguments); };
    };
    wrap('write', (call, self, args) => {
      const r = call.apply(self, args);
      touch(args[0] && args[0].path);
      return r;
    });
    wrap('open', (call, self, args) => {
      const stream = call.apply(self, args);
      const flags = typeof args[1] === 'string' ? FS.modeStringToFlags(args[1]) : args[1] | 0;
      if (flags & (3 | 64 | 512)) touch(stream.path);  // O_WRONLY, O_RDWR, O_CREAT, O_TRUNC
      return stream;
    });
    wrap('mkdir', (call, self, args) => {
      const r = call.apply(self, args);
      touch(pathOf(args[0]));
      return r;
    });
    wrap('truncate', (call, self, args) => {
      const r = call.apply(self, args);
      touch(pathOf(args[0]));
      return r;
    });
    for (const name of ['unlink', 'rmdir']) {
      wrap(name, (call, self, args) => {
        const p = pathOf(args[0]);
        const r = call.apply(self, args);
        gone(p);
        return r;
      });
    }
    wrap('rename', (call, self, args) => {
      const from = pathOf(args[0]);
      const olds = [];
      if (from) walk(from, p => olds.push(p));
      const r = call.apply(self, args);
      for (const p of olds) gone(p);
      const to = pathOf(args[1]);
      if (to) walk(to, touch);
      return r;
    });
  }

  // The folder at `path` comes from IndexedDB (the format of emscripten's
  // IDBFS, so what earlier versions of the page kept is read as before).
  function mount(fs, path, done) {
    FS = fs;
    IDBFS = FS.filesystems.IDBFS;
    root = path;
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    watch();
    withDeadline('reading the kept files', finish => FS.syncfs(true, finish), err => {
      tracking = true;
      done(err);
    });
  }

  // body(finish) starts the work; then(err) runs once, when finish is first
  // called or DEADLINE_MS have passed (err a TimeoutError; late() first).
  function withDeadline(what, body, then, late = () => {}) {
    let over = false;
    const finish = err => {
      if (over) return;
      over = true;
      clearTimeout(timer);
      then(err);
    };
    const timer = setTimeout(() => {
      late();
      const e = new Error(`${what} took longer than ${DEADLINE_MS / 1000} s`);
      e.name = 'TimeoutError';
      finish(e);
    }, DEADLINE_MS);
    body(finish);
  }

  function reason(err) {
    if (!err) return 'unknown error';
    if (err.name === 'QuotaExceededError') return "this browser's storage for the site is full";
    if (err.name === 'TimeoutError') return err.message;
    return err.message ? `${err.name}: ${err.message}` : String(err);
  }

  // One entry as IDBFS keeps it.
  function entry(p) {
    let st;
    try {
      st = FS.stat(p);
    } catch (e) {
      return null;
    }
    if (FS.isDir(st.mode)) return { timestamp: st.mtime, mode: st.mode };
    if (!FS.isFile(st.mode)) return null;
    return { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(p) };
  }

  // Writes what this tab changed, and deletes what it deleted, in one
  // transaction; resolves to true when it is on disk. A failed or late save
  // keeps its paths for the next one.
  function save() {
    if (!tracking || stopped) return Promise.resolve(false);
    if (saving) {
      again = true;
      return saving;
    }
    if (changed.size === 0 && removed.size === 0) return Promise.resolve(true);
    const put = new Set();
    for (const p of changed) {
      // The folders above a file first, so a later load can make the file.
      for (let i = p.indexOf('/', root.length + 1); i > 0; i = p.indexOf('/', i + 1)) put.add(p.slice(0, i));
      put.add(p);
    }
    const del = [...removed];
    changed.clear();
    removed.clear();
    saving = new Promise(resolve => {
      let tx = null;
      withDeadline('saving', finish => {
        IDBFS.getDB(root, (err, db) => {
          if (err) return finish(err);
          try {
            tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
            tx.oncomplete = () => finish(null);
            tx.onabort = () => finish(tx.error || new Error('the save was cut short'));
            const store = tx.objectStore(IDBFS.DB_STORE_NAME);
            for (const p of [...put].sort()) {
              const e = entry(p);
              if (e) store.put(e, p);
            }
            for (const p of del) store.delete(p);
          } catch (e) {
            finish(e);
          }
        });
      }, err => {
        saving = null;
        if (err) {
          for (const p of put) if (!removed.has(p)) changed.add(p);
          for (const p of del) if (!changed.has(p)) removed.add(p);
          hooks.problem(`Your runs could not be saved: ${reason(err)}. The game tries again at the next move.`);
          clearTimeout(retry);
          retry = setTimeout(() => {
            retry = 0;
            save();
          }, RETRY_MS);
        } else {
          hooks.problem('');
          hooks.saved();
        }
        resolve(!err);
        if (again) {
          again = false;
          save();
        }
      }, () => {
        try {
          if (tx) tx.abort();
        } catch (e) { /* already over */ }
      });
    });
    return saving;
  }

  // Saves until nothing is left to save, or a save fails.
  async function saveAll() {
    for (let i = 0; i < 4; i++) {
      if (!(await save()) || (changed.size === 0 && removed.size === 0 && !saving)) break;
    }
  }

  // The game in this tab is over (another tab took it): nothing more is saved.
  function stop() {
    stopped = true;
    clearTimeout(timer);
    clearTimeout(retry);
  }

  // The browser is asked to keep the folder for good; false when it would not.
  async function askLasting() {
    const s = navigator.storage;
    if (!s || !s.persist) return false;
    try {
      return (await s.persisted()) || (await s.persist());
    } catch (e) {
      return false;
    }
  }

  function sizeText(bytes) {
    if (bytes >= 1024 * 1024) return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
    if (bytes >= 1024) return `${(bytes / 1024).toFixed(1)} kB`;
    return `${bytes} bytes`;
  }
  // The words for a file too large to take, from its size alone; '' when it may be read.
  function tooLarge(file, limit = FILE_LIMIT) {
    if (file.size <= limit) return '';
    return `${file.name}: larger than ${limit / (1024 * 1024)} MB (${sizeText(file.size)}, ${file.size} bytes)`;
  }

  // A tar archive (POSIX ustar, with a pax record for a name too long for
  // its header), which every system's tar and archive tools open.
  const enc = new TextEncoder();
  function octal(n, width) { return n.toString(8).padStart(width - 1, '0') + '\0'; }
  function tarHeader(name, size, mode, mtime, type) {
    const h = new Uint8Array(512);
    const put = (text, at) => h.set(typeof text === 'string' ? enc.encode(text) : text, at);
    put(name.slice(0, 100), 0);
    put(octal(mode & 0o7777, 8), 100);
    put(octal(0, 8), 108);
    put(octal(0, 8), 116);
    put(octal(size, 12), 124);
    put(octal(Math.floor(mtime / 1000), 12), 136);
    put('        ', 148);
    put(type, 156);
    put('ustar\u000000', 257);
    let sum = 0;
    for (const b of h) sum += b;
    put(octal(sum, 7) + ' ', 148);
    return h;
  }
  function tar(files) {
    const parts = [];
    const add = (name, bytes, mode, mtime, type) => {
      parts.push(tarHeader(name, bytes.length, mode, mtime, type), bytes);
      if (bytes.length % 512) parts.push(new Uint8Array(512 - (bytes.length % 512)));
    };
    for (const f of files) {
      const name = enc.encode(f.name);
      let short = f.name;
      if (name.length > 100) {
        const body = ` path=${f.name}\n`;
        let len = enc.encode(body).length;
        len += String(len + String(len).length).length;
        add('PaxHeader', enc.encode(len + body), 0o644, f.mtime, 'x');
        short = new TextDecoder().decode(name.slice(0, 100)).replace(/\uFFFD+$/, '');
      }
      add(short, f.bytes || new Uint8Array(0), f.mode, f.mtime, f.dir ? '5' : '0');
    }
    parts.push(new Uint8Array(1024));
    return new Blob(parts, { type: 'application/x-tar' });
  }

  // The files of a tar archive: [{name, bytes, dir}]; throws on what is not one.
  function untar(bytes) {
    const dec = new TextDecoder();
    const cString = b => {
      const end = b.indexOf(0);
      return dec.decode(end < 0 ? b : b.subarray(0, end));
    };
    const text = (at, len) => cString(bytes.subarray(at, at + len));
    const out = [];
    let longName = '';
    for (let at = 0; at + 512 <= bytes.length;) {
      const h = bytes.subarray(at, at + 512);
      if (h.every(b => b === 0)) break;
      let sum = 0;
      for (let i = 0; i < 512; i++) sum += i >= 148 && i < 156 ? 32 : h[i];
      const size = parseInt(text(at + 124, 12).trim() || '0', 8);
      if (parseInt(text(at + 148, 8).trim(), 8) !== sum || !(size >= 0) || at + 512 + size > bytes.length)
        throw new Error('not a tar file');
      const type = String.fromCharCode(h[156] || 48);
      const body = bytes.subarray(at + 512, at + 512 + size);
      let name = text(at, 100);
      // POSIX ustar's prefix of a long name (GNU tar's own format keeps other fields there).
      if (text(at + 257, 6) === 'ustar' && h[262] === 0 && text(at + 345, 155)) name = text(at + 345, 155) + '/' + name;
      if (longName) name = longName;
      at += 512 + Math.ceil(size / 512) * 512;
      if (type === 'x') {
        const m = /(?:^|\n)\d+ path=([^\n]*)\n/.exec(dec.decode(body));
        longName = m ? m[1] : '';
        continue;
      }
      if (type === 'L') {  // GNU tar's long name
        longName = cString(body);
        continue;
      }
      longName = '';
      if (type === '0' || type === '5') out.push({ name, bytes: body, dir: type === '5' });
    }
    return out;
  }

  // Every file and folder of the data folder, named from inside it.
  function exportRuns() {
    const files = [];
    walk(root, p => {
      if (p === root) return;
      const st = FS.stat(p);
      const dir = FS.isDir(st.mode);
      if (!dir && !FS.isFile(st.mode)) return;
      files.push({ name: p.slice(root.length + 1) + (dir ? '/' : ''), dir, mode: st.mode, mtime: st.mtime.getTime(),
        bytes: dir ? null : FS.readFile(p) });
    });
    return tar(files);
  }

  function exists(p) {
    try {
      FS.stat(p);
      return true;
    } catch (e) {
      return false;
    }
  }
  function same(p, bytes) {
    const have = FS.readFile(p);
    return have.length === bytes.length && have.every((b, i) => b === bytes[i]);
  }

  // Merges an exported archive into the data folder. A file not here comes
  // in; one here stays as it is. A recording of the same name but other
  // moves comes in beside it under a new name, and the runs file gains the
  // lines it lacks (naming the recordings by their new names).
  function importRuns(bytes) {
    const files = untar(bytes);
    const got = { added: 0, here: 0, renamed: 0, runs: 0, skipped: 0 };
    const renamed = new Map();
    let runsText = null;
    for (const f of files) {
      const parts = f.name.split('/').filter(s => s !== '' && s !== '.');
      if (parts[0] !== 'cota' || parts.some(s => s === '..') || (parts.length < 2 && !f.dir)) {
        got.skipped++;
        continue;
      }
      const rel = parts.join('/');
      const p = root + '/' + rel;
      if (f.dir) {
        FS.mkdirTree(p);
        continue;
      }
      if (rel === 'cota/runs.tsv') {
        runsText = new TextDecoder().decode(f.bytes);
        continue;
      }
      const recording = /^cota\/recordings\/[^/]+\.rec$/.test(rel);
      if (recording && f.bytes.length > FILE_LIMIT) {
        got.skipped++;
        continue;
      }
      FS.mkdirTree(p.slice(0, p.lastIndexOf('/')));
      if (!exists(p)) {
        FS.writeFile(p, f.bytes);
        got.added++;
      } else if (same(p, f.bytes) || !recording) {
        got.here++;
      } else {
        const stem = p.slice(0, -4);
        let to = '';
        let match = '';
        for (let n = 1; !to && !match; n++) {
          const candidate = `${stem}-imported${n > 1 ? '-' + n : ''}.rec`;
          if (!exists(candidate)) to = candidate;
          else if (same(candidate, f.bytes)) match = candidate;
        }
        if (to) {
          FS.writeFile(to, f.bytes);
          got.renamed++;
        } else {
          got.here++;
        }
        renamed.set(parts[parts.length - 1], (to || match).slice(stem.lastIndexOf('/') + 1));
      }
    }
    if (runsText !== null) got.runs = mergeRuns(root + '/cota/runs.tsv', runsText, renamed);
    save();
    return got;
  }

  // Appends to the runs file the lines of `text` it lacks; how many.
  function mergeRuns(p, text, renamed) {
    const have = exists(p) ? new TextDecoder().decode(FS.readFile(p)) : '';
    const lines = new Set(have.split('\n'));
    const incoming = text.split('\n');
    const header = incoming.shift();
    let out = have;
    if (out === '') out = header + '\n';
    else if (!out.endsWith('\n')) out += '\n';
    let n = 0;
    for (let line of incoming) {
      if (!line.trim()) continue;
      const tab = line.lastIndexOf('\t');
      const rec = line.slice(tab + 1);
      if (tab >= 0 && renamed.has(rec)) line = line.slice(0, tab + 1) + renamed.get(rec);
      if (lines.has(line)) continue;
      lines.add(line);
      out += line + '\n';
      n++;
    }
    if (out !== have) FS.writeFile(p, out);
    return n;
  }

  // The page's parts: the problem line over the game, the note on lasting
  // storage, the export and import buttons and their report. `page` has
  // listed() (the recordings changed) and saved() (a save is on disk).
  function connect(page) {
    const problem = document.getElementById('saving');
    const lasting = document.getElementById('lasting');
    const report = document.getElementById('kept-note');
    hooks.problem = text => {
      problem.textContent = text;
      problem.hidden = !text;
    };
    let asked = false;
    hooks.saved = () => {
      page.saved();
      page.listed();
      if (asked) return;
      asked = true;
      askLasting().then(kept => { lasting.hidden = kept; });
    };
    const notHere = 'The game plays in another tab: its runs are there.';
    document.getElementById('export').addEventListener('click', () => {
      if (!tracking || stopped) {
        report.textContent = notHere;
        return;
      }
      const a = document.createElement('a');
      const d = new Date();
      const two = n => String(n).padStart(2, '0');
      a.download = `cota-runs-${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
        `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}.tar`;
      a.href = URL.createObjectURL(exportRuns());
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 60000);
      report.textContent = `Exported to ${a.download}.`;
    });
    const pick = document.getElementById('import');
    pick.addEventListener('change', () => {
      const file = pick.files[0];
      pick.value = '';
      if (!file) return;
      if (!tracking || stopped) {
        report.textContent = notHere;
        return;
      }
      const big = tooLarge(file, IMPORT_LIMIT);
      if (big) {
        report.textContent = big;
        return;
      }
      file.arrayBuffer().then(buffer => {
        let got;
        try {
          got = importRuns(new Uint8Array(buffer));
        } catch (e) {
          report.textContent = `${file.name}: ${e.message === 'not a tar file' ? 'not runs exported from the game' : e.message}`;
          return;
        }
        const words = [`${got.added} new file${got.added === 1 ? '' : 's'}`];
        if (got.renamed) words.push(`${got.renamed} recording${got.renamed === 1 ? '' : 's'} added beside one of the same name`);
        words.push(`${got.runs} run${got.runs === 1 ? '' : 's'} added`);
        if (got.here) words.push(`${got.here} already here`);
        if (got.skipped) words.push(`${got.skipped} skipped`);
        report.textContent = `Imported ${file.name}: ${words.join(', ')}.`;
        page.listed();
      }, () => { report.textContent = `${file.name}: cannot be read`; });
    });
  }

  return { mount, save, saveAll, stop, connect, tooLarge };
})();
