// The game on a touch screen (or any screen under 700 CSS px): a name field
// of the page and a Start button on the title, and under the game a bar with
// the commands of the scene on top. Everything reaches the game as the keys
// a keyboard sends, one a frame, so a run played by touch is recorded as one
// played with keys; taps on the canvas are the game's own clicks.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const bar = document.getElementById('touchbar');
  const nameBox = document.getElementById('name-form');
  const nameField = document.getElementById('name-field');
  const NAME_MAX = 8;
  const KEY_GAP_MS = 60;  // a few frames: the game takes one key a frame

  // The keys by the page's name: [key, code, keyCode] as a keyboard sends them.
  const KEYS = {
    z: ['z', 'KeyZ', 90], s: ['s', 'KeyS', 83], x: ['x', 'KeyX', 88], Tab: ['Tab', 'Tab', 9],
    F1: ['F1', 'F1', 112], F2: ['F2', 'F2', 113], F3: ['F3', 'F3', 114], F4: ['F4', 'F4', 115],
    Return: ['Enter', 'Enter', 13], Backspace: ['Backspace', 'Backspace', 8], Escape: ['Escape', 'Escape', 27],
    Up: ['ArrowUp', 'ArrowUp', 38], Down: ['ArrowDown', 'ArrowDown', 40], Left: ['ArrowLeft', 'ArrowLeft', 37],
    Right: ['ArrowRight', 'ArrowRight', 39],
  };
  function keyOf(c) {
    if (KEYS[c]) return KEYS[c];
    const digit = c >= '0' && c <= '9';
    return [c, digit ? 'Digit' + c : 'Key' + c.toUpperCase(), c.toUpperCase().charCodeAt(0)];
  }
  function send(name) { window.cotaPress(...keyOf(name)); }
  const queue = [];
  let sending = false;
  function press(...names) {
    queue.push(...names);
    if (sending) return;
    sending = true;
    const next = () => {
      if (queue.length === 0) {
        sending = false;
        return;
      }
      send(queue.shift());
      setTimeout(next, KEY_GAP_MS);
    };
    next();
  }

  // The bar of each scene (the game's scene numbers): label, key, what it does.
  const LR = [['\u2190', 'Left', 'left'], ['\u2192', 'Right', 'right']];
  const UD = [['\u2191', 'Up', 'up'], ['\u2193', 'Down', 'down']];
  const HELP = ['Help', 'F1', 'the keys of this screen'];
  const LEAVE = ['Leave', 'F4', 'leave this run'];
  const CLOSE = [['Close', 'x', 'close']];
  const ASK = [['Yes', 'z', 'yes'], ['No', 'x', 'no']];
  const TITLE_BACK = [['Title', 'Return', 'back to the title']];
  const BARS = {
    1: [['Continue', 'F3', 'unfinished runs'], ['Best runs', 'F2', 'the best runs'], HELP],
    2: [['Wait', 'z', 'wait a turn'], ['Spells', 's', 'the spell menu'], ['Log', 'Tab', 'message history'], HELP, LEAVE],
    3: [...LR, ['Play', 'z', 'play the card'], ['Back', 'x', 'close the spell menu'], HELP, LEAVE],
    4: [...LR, ['Take', 'z', 'take the card'], HELP],
    5: [UD[0], LR[0], UD[1], LR[1], ['Jump', 'z', 'jump'], ['Back', 'x', 'back to the spell menu'], LEAVE],
    8: TITLE_BACK,
    10: CLOSE,
    11: ASK,
    12: [...UD, ...CLOSE],
    13: CLOSE,
    14: TITLE_BACK,
    15: ASK,
    16: [...UD, ['Continue', 'Return', 'continue this run'], ...CLOSE],
  };
  const FADES = new Set([6, 7]);  // a fade keeps the bar it came over
  const TITLE = 1;

  function showBar(scene) {
    if (FADES.has(scene)) return;
    const buttons = (BARS[scene] || []).map(([label, key, what]) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.dataset.key = key;
      b.setAttribute('aria-label', `${what} (${key})`);
      return b;
    });
    bar.replaceChildren(...buttons);
    nameBox.hidden = scene !== TITLE;
    bar.dataset.scene = scene;
    if (window.cotaFit) window.cotaFit();
  }
  // The keyboard's keys go on to the game after a button was pressed.
  bar.addEventListener('click', e => {
    const b = e.target.closest('button');
    if (!b || !b.dataset.key) return;
    press(b.dataset.key);
    canvas.focus();
  });

  // The name field types into the game's name: what changed since the last
  // edit, by Backspace and letters. Once the title came back (after a run,
  // perhaps a continued one of another name) the game's name is unknown to
  // the page, so the first edit clears it and types the field's whole name.
  function clean(text) { return text.toLowerCase().replace(/[^a-z0-9]/g, '').slice(0, NAME_MAX); }
  // ?name= is typed by the page (page.js) as the title comes up.
  let sent = clean(new URLSearchParams(location.search).get('name') || '');
  let sure = true;
  nameField.value = sent;
  nameField.addEventListener('input', () => {
    const want = clean(nameField.value);
    if (nameField.value !== want) nameField.value = want;
    if (!sure) {
      sent = '\0'.repeat(NAME_MAX);
      sure = true;
    }
    let same = 0;
    while (same < want.length && same < sent.length && want[same] === sent[same]) same++;
    const keys = [];
    for (let i = same; i < sent.length; i++) keys.push('Backspace');
    keys.push(...want.slice(same));
    sent = want;
    press(...keys);
  });
  document.getElementById('name-form').addEventListener('submit', e => {
    e.preventDefault();
    nameField.blur();
    press('Return');
  });

  // Touch or a narrow screen shows the bar; a mouse on a wide one, the line of keys.
  const queries = [matchMedia('(pointer: coarse)'), matchMedia('(max-width: 699px)')];
  function mode() {
    document.body.classList.toggle('touch', queries.some(q => q.matches));
    if (window.cotaFit) window.cotaFit();
  }
  for (const q of queries) q.addEventListener('change', mode);
  mode();

  window.cotaSession.listen((what, value) => {
    if (what === 'scene') {
      if (value === TITLE && Number(bar.dataset.scene) !== TITLE && bar.dataset.scene) sure = false;
      showBar(value);
    } else if (what === 'ended') {
      // A new game: its name is empty.
      bar.dataset.scene = '';
      sent = '';
      sure = true;
      nameField.value = '';
    }
  });
  window.cotaTouch = { press };
})();
