// The game's life in the page: it sleeps until something happens, tells which
// scene is on top, and never ends; after each game the title comes back, or
// the replay the page asked for starts, without reloading the page. Its log
// lines and labels go to a live region for screen readers.
'use strict';
(function () {
  const Module = window.Module;
  const canvas = document.getElementById('canvas');
  const noteBox = document.getElementById('note');
  const spoken = document.getElementById('spoken');
  const REPLAYS = '/replay';
  const END_LINE = /^(died|won|quit|stopped) floor \d+ level \d+ moves \d+$/;
  const OUT_OF_SYNC = /: out of sync at move \d+$/;

  // Whoever listens to the game (the touch bar, the tests).
  const listeners = [];
  const state = window.cota;
  state.scene = 0;
  state.games = 0;
  state.log = [];  // the log's newest lines, for whoever asks (the page's tests do)
  function emit(what, value) { for (const f of listeners) f(what, value); }

  // The game sleeps in a promise the next input event (or the time it asked
  // for) settles. The event's handler in SDL runs first, so the game finds
  // the event in its queue when it wakes.
  let wakeUp = null;
  function wake() {
    if (!wakeUp) return;
    const w = wakeUp;
    wakeUp = null;
    setTimeout(w, 0);
  }
  function sleep(ms) {
    return new Promise(resolve => {
      const timer = setTimeout(() => {
        wakeUp = null;
        resolve();
      }, ms);
      wakeUp = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  }
  for (const type of ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'wheel', 'touchstart', 'touchmove',
    'touchend', 'touchcancel', 'resize', 'focus', 'blur', 'visibilitychange', 'fullscreenchange', 'gamepadconnected'])
    window.addEventListener(type, wake, { passive: true });
  document.addEventListener('visibilitychange', wake);
  document.addEventListener('fullscreenchange', wake);

  // The live region: the newest lines of the log and the label, a moment
  // after they came (a continued run replays many at once).
  let pendingLines = [];
  let label = '';
  let speakTimer = 0;
  function speak() {
    speakTimer = 0;
    const text = [...pendingLines.slice(-3), label].filter(Boolean).join('. ');
    pendingLines = [];
    if (text && spoken) spoken.textContent = text;
  }
  function later() { if (!speakTimer) speakTimer = setTimeout(speak, 150); }

  // The replay now in play and the one asked for next.
  let current = null;
  let asked = null;

  function note(text, buttons) {
    noteBox.replaceChildren(text);
    for (const [label, title, act] of buttons || []) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.title = title;
      b.addEventListener('click', act);
      noteBox.append(' ', b);
    }
  }
  function endGame() {
    Module._cota_page_end();
    wake();
    canvas.focus();
  }
  // What the page offers once a replay ended, stopped or left its recording.
  function replayOver(replay, text) {
    const buttons = [['Replay again', `Watch ${replay.name} again`, () => replayFile(replay)]];
    if (current === replay) buttons.unshift(['Play', 'Leave the replay for the title', () => {
      asked = null;
      endGame();
    }]);
    note(`${replay.name}: ${text}`, buttons);
  }

  function replayFile(replay) {
    asked = replay;
    state.replayEnd = '';
    note(replay.follow ? `Watching ${replay.name} live as it is played; Escape stops it`
      : `Replaying ${replay.name}; Escape stops it`);
    window.scrollTo(0, 0);
    if (state.games > 0 || state.firstFrame) endGame();
  }

  // A recording to replay: written where the game reads it, then the game in
  // play ends (its run kept, as Escape keeps it) and the replay starts.
  // With `follow`, a run still being played: the game replays it with
  // --follow, and what append adds to the file is played on. The file's
  // path, or '' when it could not be written.
  function replay(name, text, follow) {
    const path = REPLAYS + '/' + (name.replace(/[^A-Za-z0-9._-]/g, '_') || 'dropped.rec');
    try {
      Module.FS.mkdirTree(REPLAYS);
      Module.FS.writeFile(path, text);
    } catch (e) {
      return '';
    }
    replayFile({ name, path, follow: !!follow });
    return path;
  }
  // True while the replay of `path` is in play or about to start.
  function replaying(path) { return !!((current && current.path === path) || (asked && asked.path === path)); }
  // Adds `bytes` to the end of the file being replayed at `path`: 0, or false
  // when that replay is over.
  function append(path, bytes) {
    if (!replaying(path)) return false;
    try {
      Module.FS.writeFile(path, bytes, { flags: 'a' });
    } catch (e) {
      return false;
    }
    wake();
    return true;
  }

  Module.cotaPage = {
    sleep,
    tell(what, value) {
      if (what === 'scene') {
        state.scene = Number(value);
        emit('scene', state.scene);
      } else if (what === 'log') {
        state.log.push(value);
        if (state.log.length > 100) state.log.shift();
        pendingLines.push(value);
        later();
      } else if (what === 'label') {
        label = value;
        later();
      } else if (what === 'ended') {
        state.games++;
        if (Module.cotaSync) Module.cotaSync();
        const was = current;
        current = null;
        // A replay asked for next has its own note already.
        if (was && !asked) replayOver(was, state.replayEnd || (value ? state.lastLine : 'stopped'));
        emit('ended', Number(value));
      }
    },
    ask(what, text) {
      if (what === 'shown') return text === window.cota.settingsFile ? 'page address' : text;
      // what === 'next': the next game's command line, one word a line
      current = asked;
      asked = null;
      state.replaying = current ? current.name : '';
      if (current) state.replayEnd = '';
      return (current ? ['--replay', current.path].concat(current.follow ? ['--follow'] : []) : []).join('\n');
    },
  };

  const print = Module.print;
  Module.print = function (text) {
    print(text);
    if (current && END_LINE.test(text)) {
      state.replayEnd = text;
      replayOver(current, `${text}; Escape leaves the replay`);
    }
  };
  const printErr = Module.printErr;
  Module.printErr = function (text) {
    printErr(text);
    state.lastLine = text;
    if (current && OUT_OF_SYNC.test(text)) {
      state.replayEnd = text.slice(text.lastIndexOf(': ') + 2);
      replayOver(current, state.replayEnd);
    }
  };

  // The site kept for play offline, on a page served over http(s); once the
  // title shows, so that its copy does not slow the first load.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !location.protocol.startsWith('http')) return;
    navigator.serviceWorker.register('sw.js').then(() => { state.offline = true; },
      e => console.warn('this browser keeps no copy of the game for offline play:', e.message));
  }
  listeners.push(function first(what) {
    if (what !== 'scene') return;
    listeners.splice(listeners.indexOf(first), 1);
    keepOffline();
  });

  window.cotaSession = { replay, replaying, append, wake, listen: f => listeners.push(f) };
})();
