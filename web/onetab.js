// One tab of the site plays at a time: the game's files are one folder, and
// two games writing it would undo each other's saves. The tab that plays
// holds a Web Lock; another tab waits, and when its player asks, tells the
// playing one (on a BroadcastChannel) to save and stop, then takes the lock.
// Where Web Locks are missing (a page not served from a secure origin) the
// tabs ask each other on the channel alone.
'use strict';
window.cotaOneTab = (function () {
  const NAME = 'cota-game';
  const ANSWER_MS = 300;  // how long a tab waits to hear of one that plays
  const STEAL_MS = 10000;  // a playing tab that does not let go by then is overruled
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(NAME) : null;
  const locks = navigator.locks;
  let playing = false;
  let letGo = null;  // ends this tab's hold on the lock
  let onYield = null;  // the page's: save, then call the function it is given

  function hold(play) {
    playing = true;
    play();
    return new Promise(resolve => { letGo = resolve; });
  }

  // Another tab asked for the game: this one saves, stops and lets go.
  function giveUp() {
    if (!playing) return;
    playing = false;
    const done = () => {
      if (letGo) letGo();
      letGo = null;
      if (channel) channel.postMessage('free');
    };
    if (onYield) onYield(done);
    else done();
  }

  if (channel) {
    channel.onmessage = e => {
      if (e.data === 'take') giveUp();
      else if (e.data === 'who' && playing) channel.postMessage('here');
    };
  }

  // Calls play() when this tab may play, or elsewhere() when another tab does.
  function claim(play, elsewhere, yielded) {
    onYield = yielded;
    if (locks) {
      locks.request(NAME, { ifAvailable: true }, lock => (lock ? hold(play) : elsewhere()))
        .catch(stolen);
      return;
    }
    if (!channel) {
      hold(play);
      return;
    }
    let heard = false;
    const listen = e => { if (e.data === 'here') heard = true; };
    channel.addEventListener('message', listen);
    channel.postMessage('who');
    setTimeout(() => {
      channel.removeEventListener('message', listen);
      if (heard) elsewhere();
      else hold(play);
    }, ANSWER_MS);
  }

  // This tab's lock was taken by force: its game must write no more.
  function stolen() {
    if (!playing) return;
    playing = false;
    if (onYield) onYield(() => {}, true);
  }

  // Asks the playing tab to stop, and plays once it has (or did not answer).
  function takeOver(play) {
    if (channel) channel.postMessage('take');
    if (locks) {
      const wait = new AbortController();
      const force = setTimeout(() => {
        wait.abort();
        locks.request(NAME, { steal: true }, () => hold(play)).catch(stolen);
      }, STEAL_MS);
      locks.request(NAME, { signal: wait.signal }, () => {
        clearTimeout(force);
        return hold(play);
      }).catch(stolen);
      return;
    }
    if (!channel) {
      hold(play);
      return;
    }
    let started = false;
    const start = () => {
      if (started) return;
      started = true;
      channel.removeEventListener('message', free);
      hold(play);
    };
    const free = e => { if (e.data === 'free') start(); };
    channel.addEventListener('message', free);
    setTimeout(start, STEAL_MS);
  }

  return { claim, takeOver };
})();
