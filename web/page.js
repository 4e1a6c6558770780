// The page around the game: where its files live, how big it is drawn, which
// keys the page leaves to it, settings and a name from the address, and the
// recordings kept in this browser.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const statusBox = document.getElementById('status');
  const list = document.getElementById('recordings');
  const dropNote = document.getElementById('drop');

  const DATA = '/data';  // $XDG_DATA_HOME, kept in IndexedDB
  const KEPT = DATA + '/cota';
  const CONFIG = '/page-address';  // $XDG_CONFIG_HOME: the settings from the address
  const SETTINGS = CONFIG + '/cota/settings.ini';
  const query = new URLSearchParams(location.search);

  // Every line the game printed, for whoever asks (the page's tests do).
  const lines = [];
  window.cota = { lines, firstFrame: 0, ended: null, synced: 0, replaying: '' };

  function say(text) { statusBox.textContent = text; }
  // A word about a file the player chose, over the game until the next key.
  function sayUntilKey(text) {
    say(text);
    canvas.addEventListener('keydown', () => { if (statusBox.textContent === text) say(''); }, { once: true });
  }

  // Settings from the address become the settings file the game reads, one
  // line each, so they have the game's own names, ranges and complaints.
  const settingLines = [];
  for (const [key, value] of query) {
    if (key === 'name' || key === 'replay' || key === 'watch') continue;
    // Only a name the settings file could hold, so no line becomes a section.
    if (!/^[a-z_]+$/.test(key)) {
      lines.push(`page address, ${key}: not a setting (skipped)`);
      console.warn(lines[lines.length - 1]);
      continue;
    }
    settingLines.push([key, value.replace(/[\r\n]/g, ' ')]);
  }
  // The Hints switch is kept in this browser; ?hints= sets it as well.
  const HINTS_KEY = 'cota-hints';
  const hintsBox = document.getElementById('hints');
  function hintsKept() {
    try {
      return localStorage.getItem(HINTS_KEY) === '1';
    } catch (e) {
      return false;
    }
  }
  function keepHints(on) {
    try {
      localStorage.setItem(HINTS_KEY, on ? '1' : '0');
    } catch (e) { /* a browser that keeps nothing: the switch lasts this visit */ }
  }
  if (query.has('hints')) keepHints(query.get('hints') === '1');
  else if (hintsKept()) settingLines.push(['hints', '1']);
  hintsBox.checked = query.has('hints') ? query.get('hints') === '1' : hintsKept();
  hintsBox.addEventListener('change', () => {
    keepHints(hintsBox.checked);
    // The game reads its settings as it starts: the kept files are saved
    // (a run in play can be continued with F3), then it starts again.
    const q = new URLSearchParams(location.search);
    q.delete('hints');
    const again = location.pathname + (q.toString() ? '?' + q : '');
    const go = () => location.replace(again);
    Promise.resolve(window.Module && Module.FS ? cotaStorage.save() : true).then(go, go);
  });

  // The game names a bad line by file and number; the page names the address.
  const SHOWN = 'page address';  // the settings file's name to the player
  window.cota.settingsFile = SETTINGS;
  function fromAddress(text) {
    if (!text.startsWith(SHOWN + ':')) return text;
    const m = /^[^:]*:(\d+): (.*)$/.exec(text);
    const line = m && settingLines[Number(m[1]) - 1];
    return line ? `page address, ${line[0]}=${line[1]}: ${m[2]} (skipped)` : text;
  }

  // A recording dropped on the page is replayed in the canvas, in a game
  // started afresh with --replay as on the desktop (web/session.js); one
  // watched as it is played, with --follow. The file's path, or ''.
  function startReplay(name, text, follow) {
    const path = window.cota.firstFrame ? window.cotaSession.replay(name, text, follow) : '';
    if (!path) sayUntilKey(`${name}: cannot be replayed yet`);
    return path;
  }

  // ?replay=ID, as the board's page links its runs: the board's recording of
  // that run, from the server that serves this page, replayed as a dropped one.
  // ?watch=ID, a run still being played: its recording so far, replayed as it
  // grows. Either starts once the game shows its first picture, as a dropped
  // one would.
  let boardReplay = null;
  const watched = query.get('watch');
  const boardRun = watched !== null ? watched : query.get('replay');
  const watching = watched !== null;
  if (boardRun !== null) {
    if (!/^[0-9]{1,18}$/.test(boardRun)) {
      say(`${watching ? 'watch' : 'replay'}=${boardRun}: not a run's number`);
    } else {
      fetch(`/api/runs/${boardRun}.rec`)
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`status ${r.status}`))))
        .then((bytes) => {
          history.replaceState(null, '', location.pathname);
          boardReplay = bytes;
          if (window.cota.firstFrame) startBoardReplay();
        })
        .catch((e) => say(`run ${boardRun}: not on this board (${e.message})`));
    }
  }

  function startBoardReplay() {
    const bytes = boardReplay;
    boardReplay = null;
    if (!bytes) return;
    const path = startReplay(`${boardRun}.rec`, new TextDecoder().decode(bytes), watching);
    if (path && watching) followRun(path, bytes.byteLength);
  }

  // Asks the board for what the run's recording gains after its first
  // `length` bytes, each answer appended to the file the game replays, until
  // the run has ended or that replay is over. The board holds each question
  // until the recording grows, 20 s at the most.
  async function followRun(path, length) {
    const pause = (s) => new Promise((resolve) => setTimeout(resolve, s * 1000));
    while (window.cotaSession.replaying(path)) {
      let r;
      try {
        r = await fetch(`/api/runs/${boardRun}.rec?after=${length}`, { cache: 'no-store' });
      } catch (e) {
        await pause(5);
        continue;
      }
      if (r.status === 200) {
        const bytes = new Uint8Array(await r.arrayBuffer());
        if (!window.cotaSession.append(path, bytes)) return;
        length += bytes.length;
      } else if (r.status === 503 || r.status === 429) {
        await pause(Number(r.headers.get('Retry-After')) || 5);
        continue;
      } else if (r.status !== 204) {
        say(`run ${boardRun}: the board stopped answering (status ${r.status})`);
        return;
      }
      const outcome = r.headers.get('X-Cota-Outcome');
      if (outcome && outcome !== 'stopped' && length >= Number(r.headers.get('X-Cota-Length'))) return;
    }
  }

  function readDropped(file) {
    if (!file) return;
    const big = cotaStorage.tooLarge(file);
    if (big) {
      sayUntilKey(big);
      return;
    }
    file.text().then(text => startReplay(file.name, text), () => sayUntilKey(`${file.name}: cannot be read`));
  }

  // The kept files go to IndexedDB soon after every change (web/storage.js),
  // and when the page is hidden or left.
  const sync = () => cotaStorage.save();
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') sync(); });
  window.addEventListener('pagehide', sync);

  let listed = null;
  function listRecordings() {
    let names = [];
    try {
      names = Module.FS.readdir(KEPT + '/recordings').filter(n => n.endsWith('.rec')).sort().reverse();
    } catch (e) {
      names = [];
    }
    if (names.join('/') === listed) return;
    listed = names.join('/');
    const items = names.map(name => {
      const li = document.createElement('li');
      const save = document.createElement('a');
      save.textContent = name;
      save.download = name;
      save.href = '#';
      save.title = 'Download this recording';
      save.addEventListener('click', () => {
        const bytes = Module.FS.readFile(KEPT + '/recordings/' + name);
        save.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
        setTimeout(() => URL.revokeObjectURL(save.href), 10000);
      });
      const watch = document.createElement('a');
      watch.textContent = 'replay';
      watch.href = '#';
      watch.addEventListener('click', e => {
        e.preventDefault();
        startReplay(name, new TextDecoder().decode(Module.FS.readFile(KEPT + '/recordings/' + name)));
      });
      li.append(save, ' ', watch);
      return li;
    });
    if (items.length === 0) {
      const li = document.createElement('li');
      li.className = 'none';
      li.textContent = 'No recordings yet.';
      items.push(li);
    }
    list.replaceChildren(...items);
  }

  // Another tab plays: this one waits, and its button takes the game over.
  function elsewhere(play) {
    say('');
    const box = document.getElementById('elsewhere');
    box.hidden = false;
    document.getElementById('take-over').onclick = () => {
      box.hidden = true;
      say('Waiting for the other tab to save…');
      cotaOneTab.takeOver(play);
    };
  }

  function prepareFiles() {
    const FS = Module.FS;
    Object.assign(Module.ENV, {
      XDG_DATA_HOME: DATA,
      XDG_CONFIG_HOME: CONFIG,
      // Keys reach the game only while it has the focus, and leave the page's
      // own controls alone.
      SDL_EMSCRIPTEN_KEYBOARD_ELEMENT: '#canvas',
    });
    // The game starts once this tab may play and the kept files are loaded.
    Module.addRunDependency('kept-files');
    let filesLoaded = null;
    const loaded = new Promise(resolve => { filesLoaded = resolve; });
    const play = () => {
      say('Loading…');
      cotaStorage.mount(FS, DATA, err => {
        if (err) console.warn('this browser keeps no files for the game; runs last until the page is left:', err);
        listRecordings();
        filesLoaded();
        Module.removeRunDependency('kept-files');
      });
    };
    cotaOneTab.claim(play, () => elsewhere(play), (done, forced) => {
      const stop = () => {
        cotaStorage.stop();
        done();
        location.reload();
      };
      if (forced) stop();
      else cotaStorage.saveAll().then(stop);
    });
    // A board serving the page adds its settings (web/board.js).
    Module.addRunDependency('board');
    window.cotaBoard.prepare(loaded, KEPT).then(extra => {
      if (extra.length) {
        settingLines.push(...extra);
        FS.mkdirTree(CONFIG + '/cota');
        FS.writeFile(SETTINGS, settingLines.map(([k, v]) => `${k} = ${v}\n`).join(''));
      }
      Module.removeRunDependency('board');
    });
    if (settingLines.length) {
      FS.mkdirTree(CONFIG + '/cota');
      FS.writeFile(SETTINGS, settingLines.map(([k, v]) => `${k} = ${v}\n`).join(''));
    }
  }

  // The first picture the game shows is the title: the page is ready. The
  // game shows a picture only when it changed, so a pause in them means the
  // title's fade in is over.
  const context = canvas.getContext('2d');
  const put = context.putImageData;
  let lastPicture = 0;
  context.putImageData = function () {
    put.apply(this, arguments);
    lastPicture = performance.now();
    if (window.cota.firstFrame) return;
    window.cota.firstFrame = lastPicture;
    say('');
    typeName();
    canvas.focus();
    if (boardReplay !== null) setTimeout(startBoardReplay, 0);
  };

  // A key as the keyboard gives it, with the key code SDL reads.
  function press(key, code, keyCode) {
    for (const type of ['keydown', 'keyup']) {
      const e = new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true });
      Object.defineProperty(e, 'keyCode', { get: () => keyCode });
      Object.defineProperty(e, 'which', { get: () => keyCode });
      canvas.dispatchEvent(e);
    }
  }
  window.cotaPress = press;

  // ?name=hero types the name on the title once its fade in is over; Return
  // is still the player's. The game takes one key a frame, so the letters
  // come a few frames apart.
  function typeName() {
    const letters = [...(query.get('name') || '').toLowerCase().replace(/[^a-z0-9]/g, '').slice(0, 8)];
    const next = () => {
      if (letters.length === 0) return;
      if (performance.now() - lastPicture < 150) {
        setTimeout(next, 50);
        return;
      }
      const c = letters.shift();
      const digit = c >= '0' && c <= '9';
      press(c, digit ? 'Digit' + c : 'Key' + c.toUpperCase(), c.toUpperCase().charCodeAt(0));
      setTimeout(next, 60);
    };
    setTimeout(next, 50);
  }

  // The page never scrolls under the game's keys, and the browser's own
  // function keys (F3 finds, F1 opens a help, F5 reloads) and Tab stay out of the way
  // while the game has the focus: the game's keys come from its key table
  // (keys.js, made at build time), and the page's scroll keys join them.
  const SCROLL_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown']);
  const GAME_KEYS = new Set([...window.cotaGameKeys, ...SCROLL_KEYS]);
  canvas.addEventListener('keydown', e => { if (GAME_KEYS.has(e.key)) e.preventDefault(); });
  window.addEventListener('keydown', e => {
    if (e.target === canvas || !SCROLL_KEYS.has(e.key)) return;
    const t = e.target;
    if (t instanceof HTMLInputElement || t instanceof HTMLButtonElement || t instanceof HTMLAnchorElement) return;
    e.preventDefault();
    canvas.focus();
  });
  stage.addEventListener('mousedown', e => {
    if (!e.target.closest('form')) setTimeout(() => canvas.focus(), 0);
  });

  document.getElementById('pick').addEventListener('change', e => readDropped(e.target.files[0]));
  let dragDepth = 0;
  document.addEventListener('dragenter', e => {
    e.preventDefault();
    dragDepth++;
    dropNote.hidden = false;
  });
  document.addEventListener('dragleave', () => {
    if (--dragDepth <= 0) {
      dragDepth = 0;
      dropNote.hidden = true;
    }
  });
  document.addEventListener('dragover', e => e.preventDefault());
  document.addEventListener('drop', e => {
    e.preventDefault();
    dragDepth = 0;
    dropNote.hidden = true;
    readDropped(e.dataTransfer && e.dataTransfer.files[0]);
  });

  window.Module = {
    canvas,
    thisProgram: 'cota',
    arguments: [],
    preRun: [prepareFiles],
    print(text) {
      lines.push(text);
      console.log(text);
      window.cotaBoard.line(text);
    },
    printErr(text) {
      text = fromAddress(text);
      lines.push(text);
      console.warn(text);
      window.cotaBoard.line(text);
    },
    setStatus(text) { if (!window.cota.firstFrame && text) say(text.replace(/\(.*\)/, '').trim() || 'Loading…'); },
    onExit(status) {
      window.cota.ended = status;
      sync();
      const why = status === 0 ? 'The game has ended.' : `The game stopped: ${lines[lines.length - 1] || 'status ' + status}.`;
      say(`${why} Reload the page to play again.`);
    },
    cotaSync: sync,
  };
  // The board's button: today's run, as F6 on the title.
  window.cota.pressF6 = () => {
    canvas.focus();
    press('F6', 'F6', 117);
  };
  cotaStorage.connect({ listed: listRecordings, saved() { window.cota.synced++; } });
})();
