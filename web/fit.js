// How big the game is drawn: a whole multiple of its 320x240 picture in the
// screen's own pixels, the largest that fits (whatever the game's scale, and
// in fullscreen), so every game pixel is the same square of screen pixels.
// Only a screen too small for one whole picture gets the largest 4:3 size
// in whole screen pixels.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const PICTURE_W = 320;
  const PICTURE_H = 240;
  const MARGIN = 8;  // CSS px either side on a narrow screen
  const PAD = 8;  // CSS px above the game on a narrow screen (style.css)

  // The picture's own size: the canvas holds it at the game's scale.
  function picture() {
    const cw = canvas.width;
    const ch = canvas.height;
    return cw % PICTURE_W === 0 && ch % PICTURE_H === 0 && cw / PICTURE_W === ch / PICTURE_H
      ? [PICTURE_W, PICTURE_H] : [cw, ch];
  }

  // The size in device pixels for room of w x h device pixels.
  function size(w, h) {
    const [pw, ph] = picture();
    const k = Math.floor(Math.min(w / pw, h / ph));
    if (k >= 1) return [pw * k, ph * k];
    const gcd = (a, b) => (b ? gcd(b, a % b) : a);
    const sw = pw / gcd(pw, ph);
    const sh = ph / gcd(pw, ph);
    const n = Math.max(1, Math.floor(Math.min(w / sw, h / sh)));
    return [sw * n, sh * n];
  }

  function height(id) {
    const e = document.getElementById(id);
    return e && e.offsetParent !== null ? e.offsetHeight : 0;
  }

  function fit() {
    const full = document.fullscreenElement === stage;
    const narrow = document.body.classList.contains('touch');
    const bar = height('touchbar') + height('name-form') + (narrow ? PAD : 0);
    const ratio = window.devicePixelRatio || 1;
    let w;
    let h;
    if (full) {
      w = window.innerWidth;
      h = window.innerHeight - bar;
    } else {
      w = document.documentElement.clientWidth - (narrow ? 2 * MARGIN : 0) - window.cotaBoard.width();
      h = Math.max(window.innerHeight - height('bar') - (narrow ? 0 : height('keys')) - bar, 120);
    }
    const [dw, dh] = size(Math.floor(w * ratio), Math.floor(h * ratio));
    canvas.style.width = dw / ratio + 'px';
    canvas.style.height = dh / ratio + 'px';
    stage.style.height = full || narrow ? '' : Math.max(h, dh / ratio) + 'px';
    window.cota.fitted = { width: dw, height: dh, ratio };
  }

  // Fullscreen is the page's, the game with its bar: the browser's own
  // fullscreen of the canvas (the game's F11) would stretch it unevenly.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    const go = stage.requestFullscreen ? stage.requestFullscreen() : null;
    if (go) go.then(() => canvas.focus(), () => { document.getElementById('status').textContent = 'this browser refused fullscreen'; });
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  for (const type of ['keydown', 'keyup'])
    window.addEventListener(type, e => {
      if (e.key !== 'F11' || e.target !== canvas) return;
      e.preventDefault();
      e.stopPropagation();
      if (type === 'keydown' && !e.repeat) toggleFullscreen();
    }, true);

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  new MutationObserver(fit).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
  window.cotaFit = fit;
  fit();
})();
