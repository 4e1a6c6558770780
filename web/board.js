// The page as a board server's client, when the board serves it (cota-server
// --site, the page under /play/): the board of the day beside the game, the
// player's handle, and the settings that make the game play the board's
// daily run (F6) and send its recording there. The key lives in this
// browser's localStorage and is handed to the game's data folder. Served by
// anything else (no /api/daily on the origin) the page is as it always was.
'use strict';
window.cotaBoard = (function () {
  const HANDLE_KEY = 'cota-board-handle';
  const KEY_KEY = 'cota-board-key';
  const ASK_MS = 2000;
  const REFRESH_MS = 60000;
  const panel = document.getElementById('board');
  let daily = null;  // the board's /api/daily answer, null when there is no board

  function stored(name) {
    try {
      return localStorage.getItem(name) || '';
    } catch (e) {
      return '';
    }
  }
  function store(name, value) {
    try {
      localStorage.setItem(name, value);
      return true;
    } catch (e) {
      return false;
    }
  }

  async function getJson(path) {
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), ASK_MS);
    try {
      const res = await fetch(path, { signal: stop.signal, credentials: 'same-origin', cache: 'no-store' });
      const type = res.headers.get('Content-Type') || '';
      if (!res.ok || !type.includes('json')) return null;
      return await res.json();
    } catch (e) {
      return null;
    } finally {
      clearTimeout(timer);
    }
  }

  function key() {
    let k = stored(KEY_KEY);
    if (/^[0-9a-f]{64}$/.test(k)) return k;
    const bytes = new Uint8Array(32);
    crypto.getRandomValues(bytes);
    k = Array.from(bytes, b => b.toString(16).padStart(2, '0')).join('');
    return store(KEY_KEY, k) ? k : '';
  }

  function cell(row, text) {
    const td = document.createElement('td');
    td.textContent = String(text);
    row.append(td);
  }

  async function showBoard() {
    if (!daily) return;
    const got = await getJson('/api/board?date=' + encodeURIComponent(daily.date));
    const body = document.getElementById('board-runs');
    const runs = got && Array.isArray(got.runs) ? got.runs : [];
    const rows = runs.map((r, i) => {
      const tr = document.createElement('tr');
      if (r.handle === stored(HANDLE_KEY)) tr.className = 'mine';
      for (const text of [i + 1, r.handle, r.outcome, r.floor, r.level, r.moves]) cell(tr, text);
      return tr;
    });
    if (rows.length === 0) {
      const tr = document.createElement('tr');
      cell(tr, got ? 'No runs yet today.' : 'The board cannot be read just now.');
      tr.firstChild.colSpan = 6;
      rows.push(tr);
    }
    body.replaceChildren(...rows);
    window.cota.boardShown = (window.cota.boardShown || 0) + 1;
  }

  function showPanel() {
    panel.hidden = false;
    document.body.classList.add('with-board');
    document.getElementById('board-date').textContent = daily.date;
    const field = document.getElementById('board-handle');
    field.value = stored(HANDLE_KEY);
    const said = document.getElementById('board-said');
    said.textContent = field.value ? `Today's run (F6) is played as ${field.value} and sent here.`
      : 'Choose a handle to play today\'s run (F6) on this board.';
    document.getElementById('board-form').addEventListener('submit', e => {
      e.preventDefault();
      const name = field.value.trim();
      if (!/^[a-z0-9_-]{1,16}$/.test(name)) {
        said.textContent = 'A handle is 1 to 16 of a-z, 0-9, _ and -.';
        return;
      }
      if (name === stored(HANDLE_KEY)) return;
      store(HANDLE_KEY, name);
      // The game reads its settings when it starts; the run in play is kept.
      said.textContent = `Playing as ${name} from the next start of the game: the page loads again.`;
      setTimeout(() => location.reload(), 300);
    });
    document.getElementById('board-play').addEventListener('click', () => window.cota.pressF6 && window.cota.pressF6());
    showBoard();
    setInterval(showBoard, REFRESH_MS);
    window.dispatchEvent(new Event('resize'));
  }

  // Before the game starts: asks the origin for a board, then (the kept
  // files loaded) writes the settings lines and the key the game needs.
  // Resolves with the settings lines to add, none without a board.
  async function prepare(filesLoaded, keptDir) {
    const got = await getJson('/api/daily');
    if (!got || typeof got.date !== 'string' || !/^\d{4}-\d\d-\d\d$/.test(got.date)) return [];
    daily = got;
    showPanel();
    await filesLoaded;
    const handle = stored(HANDLE_KEY);
    const k = key();
    const FS = window.Module.FS;
    if (k) {
      FS.mkdirTree(keptDir);
      FS.writeFile(keptDir + '/board.key', k + '\n', { mode: 0o600 });
    }
    const lines = [['server', location.origin]];
    if (handle) lines.push(['handle', handle]);
    return lines;
  }

  // Every line the game prints: what it says of the board brings the board
  // up to date.
  function line(text) {
    if (daily && /^board \S+: /.test(text)) {
      document.getElementById('board-said').textContent = text.replace(/^board \S+: /, '');
      showBoard();
    }
  }

  // The width the panel takes beside the game (0 when it is not there or
  // sits under it).
  function width() {
    if (panel.hidden || getComputedStyle(panel).position !== 'fixed') return 0;
    return panel.offsetWidth;
  }

  return { prepare, line, width };
})();
