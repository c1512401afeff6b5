// Starts the game: sizes the canvas to the page, makes sure this is the one tab playing the
// profile, loads the fonts the first frame measures its text with, then the program (bingo.js and
// bingo.wasm, under the content-hashed names the start page lists); the sounds follow after the
// first frame, in a pack of their own, while the game plays silently. Also: the hidden
// text field that brings up a phone's keyboard for the game's text fields, the portrait overlay
// that pauses the game, the screen reader's copy of the screen, the service worker that keeps the
// game for offline starts, and the small hook the browser tests ask (window.bingoTest).
(function () {
  'use strict';
  const started = performance.now();
  const canvas = document.getElementById('canvas');
  const field = document.getElementById('text-entry');
  const params = new URLSearchParams(location.search);
  const site = window.bingoSite || { release: 'development', files: {} };
  const fileUrl = function (name) { return site.files[name] || name; };
  // The field always holds one character, so that the keyboard's delete key has something to
  // delete (and tells us so) even when the game's field is empty.
  const sentinel = '\u00a0';
  let game = null;
  let gameArrived = null;
  const gameReady = new Promise(function (resolve) { gameArrived = resolve; });
  let stopped = false;  // this tab handed the profile to another one

  // ---- the canvas: the page's size at the device's pixel ratio, at most 2 (text stays sharp at
  // 2; a third of the pixels again costs a phone's battery). ?dpr=N sets it, for measuring.
  const pixelRatio = function () {
    const asked = Number(params.get('dpr'));
    const device = window.devicePixelRatio || 1;
    return asked > 0 && asked <= 4 ? asked : Math.min(device, 2);
  };
  function fit() {
    const ratio = pixelRatio();
    const w = window.innerWidth, h = window.innerHeight;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    const pw = Math.max(1, Math.round(w * ratio)), ph = Math.max(1, Math.round(h * ratio));
    if (canvas.width !== pw) canvas.width = pw;
    if (canvas.height !== ph) canvas.height = ph;
    if (game) game._bingo_web_redraw();
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  fit();

  function fail(why) {
    document.getElementById('loading').classList.remove('shown');
    const box = document.getElementById('failed');
    box.querySelector('.why').textContent = String(why);
    box.classList.add('shown');
    console.warn('The game could not start: ' + why);
  }

  // ---- the portrait overlay covers the game: the round waits under it, as in a hidden tab
  const portrait = window.matchMedia('(orientation: portrait)');
  function covered() {
    if (game) game._bingo_web_covered(portrait.matches ? 1 : 0);
  }
  portrait.addEventListener('change', covered);

  // ---- text entry: only committed text goes to the game. An Android keyboard composes a word
  // (each step replaces the last one: "S", "St", "Sta", "Star") and commits it at its end; the
  // steps are left to the field, and the committed word is what the game gets.
  function sendText(text) {
    if (game && text) game.ccall('bingo_web_text', null, ['string'], [text]);
  }
  function sendKey(code) {
    if (game) game._bingo_web_key(code);
  }
  let composing = false;
  // While a word is composed the keys belong to the keyboard (its Enter picks a word, its
  // Backspace edits the word): the game hears none of them.
  const setComposing = function (on) {
    composing = on;
    if (game) game.bingoComposing = on;
  };
  field.addEventListener('compositionstart', function () { setComposing(true); });
  field.addEventListener('compositionend', function (e) {
    setComposing(false);
    sendText(e.data);
    field.value = sentinel;
  });
  field.addEventListener('beforeinput', function (e) {
    if (composing || e.isComposing || e.inputType === 'insertCompositionText') return;
    if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText') {
      e.preventDefault();
      sendText(e.data || (e.dataTransfer && e.dataTransfer.getData('text/plain')) || '');
    } else if (e.inputType === 'deleteContentBackward') {
      e.preventDefault();
      sendKey(1);
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      e.preventDefault();
      sendKey(2);
    } else if (e.inputType === 'insertFromPaste' && e.dataTransfer) {
      e.preventDefault();
      sendText(e.dataTransfer.getData('text/plain'));
    }
  });
  field.addEventListener('input', function (e) {
    if (composing || e.isComposing) return;  // the word is not committed yet
    // Only keyboards that slip past beforeinput get here.
    const value = field.value;
    if (value.length < sentinel.length) sendKey(1);
    else if (value.startsWith(sentinel)) sendText(value.slice(sentinel.length));
    field.value = sentinel;
  });
  field.addEventListener('change', function () { field.value = sentinel; });
  field.value = sentinel;

  // ---- the screen reader's copy: the game's buttons and texts as page elements over the canvas
  // (a button pressed through the screen reader taps the game where it is drawn), and what the
  // round calls in a polite live region.
  const mirrorRoot = document.getElementById('screen');
  const announce = document.getElementById('announce');
  let mirrored = '', announced = '';
  function mirror() {
    if (!game || stopped) return;
    const text = game.ccall('bingo_web_accessible', 'string', [], []);
    if (text === mirrored) return;
    mirrored = text;
    const view = JSON.parse(text);
    const kept = {};
    mirrorRoot.querySelectorAll('[data-path]').forEach(function (e) { kept[e.dataset.path] = e; });
    const order = [];
    view.items.forEach(function (item) {
      let e = kept[item.path];
      const tag = item.button ? 'BUTTON' : 'P';
      if (!e || e.tagName !== tag) {
        e = document.createElement(tag);
        e.dataset.path = item.path;
        if (item.button) {
          e.type = 'button';
          e.addEventListener('click', function () {
            const r = JSON.parse(e.dataset.rect);
            game._bingo_web_tap(r.x + r.w / 2, r.y + r.h / 2);
          });
        }
      }
      delete kept[item.path];
      if (e.textContent !== item.name) e.textContent = item.name;
      const rect = JSON.stringify({ x: item.x, y: item.y, w: item.w, h: item.h });
      if (e.dataset.rect !== rect) {
        e.dataset.rect = rect;
        e.style.left = item.x + 'px';
        e.style.top = item.y + 'px';
        e.style.width = item.w + 'px';
        e.style.height = item.h + 'px';
      }
      if (item.button) {
        if (item.disabled) e.setAttribute('aria-disabled', 'true'); else e.removeAttribute('aria-disabled');
      }
      order.push(e);
    });
    Object.keys(kept).forEach(function (k) { kept[k].remove(); });
    // Reading order is the game's order. Elements already in place stay where they are: one moved
    // in the page would lose the focus.
    let at = mirrorRoot.firstElementChild;
    order.forEach(function (e) {
      if (e === at) at = at.nextElementSibling;
      else mirrorRoot.insertBefore(e, at);
    });
    // The page's focus follows the keyboard's focus in the game, so a screen reader says the
    // widget (a card's cell: "B 7, daubed"). Only from where the game's keys come from: never out
    // of the text field or the page's own buttons.
    const focusedAt = view.items.findIndex(function (item) { return item.focused; });
    const active = document.activeElement;
    const ours = !active || active === document.body || active === canvas || mirrorRoot.contains(active);
    if (focusedAt >= 0 && ours && active !== order[focusedAt]) order[focusedAt].focus({ preventScroll: true });
    const news = view.live.join('. ');
    if (news !== announced) {
      announced = news;
      announce.textContent = news;
    }
  }

  // The screen reader hears where a key moved the focus at once, not at the next look.
  window.addEventListener('keyup', function () { setTimeout(mirror, 50); }, true);

  // ---- the tests' questions (they only read, but for the time factor)
  window.bingoTest = {
    timeFactor: function (factor) {
      if (game) game._bingo_test_time_factor(factor);
    },
    // Every frame drawn in parts is drawn whole aside and compared (state().frameChecks).
    checkFrames: function (on) {
      if (game) game._bingo_test_check_frames(on ? 1 : 0);
    },
    rect: function (path) {
      return game ? JSON.parse(game.ccall('bingo_test_rect', 'string', ['string'], [path])) : null;
    },
    tree: function () {
      return game ? JSON.parse(game.ccall('bingo_test_tree', 'string', [], [])) : [];
    },
    hit: function (x, y) {
      return game ? JSON.parse(game.ccall('bingo_test_hit', 'string', ['number', 'number'], [x, y])) : null;
    },
    label: function (path) {
      return game ? JSON.parse(game.ccall('bingo_test_label', 'string', ['string'], [path])) : null;
    },
    state: function () {
      if (!game) return { scene: '', stopped: stopped, release: site.release, startedAt: started };
      const s = JSON.parse(game.ccall('bingo_test_state', 'string', [], []));
      s.startedAt = started;
      s.firstFrameAt = game.bingoFirstFrameAt || 0;
      s.storageWrites = game.bingoStorageWrites || 0;
      s.wasmBytes = game.HEAPU8 ? game.HEAPU8.length : 0;
      s.audio = game.bingoAudio || { state: 'none', clips: 0, decoded: 0, waiting: 0, started: 0, pack: 'none' };
      s.draws = game.bingoDraws || 0;
      s.frameChecks = game.bingoFrameChecks || { frames: 0, differing: 0, worstPixels: 0 };
      s.stopped = stopped;
      s.release = site.release;
      s.fullFonts = fullFonts;
      return s;
    },
  };

  // ---- one tab plays a profile: the others wait behind "The game is open in another tab" until
  // the player moves the game there. The tab giving it up saves first, then lets go.
  const lockName = 'bingo-profile';
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('bingo-profile') : null;
  const elsewhere = document.getElementById('elsewhere');
  let releaseLock = null;
  function showElsewhere() {
    document.getElementById('loading').classList.remove('shown');
    elsewhere.classList.add('shown');
    document.getElementById('play-here').focus();
  }
  function handOver() {
    // Saved and copied to IndexedDB before the lock goes, so the next tab reads all of it.
    stopped = true;
    sessionStorage.removeItem(playingKey);
    const done = function () {
      showElsewhere();
      if (releaseLock) releaseLock();
      releaseLock = null;
    };
    if (game) game._bingo_web_stop(); else return done();
    const until = performance.now() + 3000;
    (function waitForStorage() {
      if (!game.bingoStorageBusy() || performance.now() > until) done();
      else setTimeout(waitForStorage, 25);
    })();
  }
  if (channel) {
    channel.onmessage = function (e) {
      if (e.data === 'play-here' && releaseLock && !stopped) handOver();
    };
  }
  // This tab plays (sessionStorage lives on through its reloads, and only in this tab).
  const playingKey = 'bingo-playing';
  function holdLock(options) {
    return new Promise(function (granted) {
      navigator.locks.request(lockName, options, function (lock) {
        if (!lock) {
          granted(false);
          return undefined;
        }
        sessionStorage.setItem(playingKey, '1');
        granted(true);
        return new Promise(function (letGo) { releaseLock = letGo; });
      }).catch(function () { granted(false); });
    });
  }
  // Waits a while for the profile; false when another tab keeps it that long.
  async function waitForLock(ms) {
    const giveUp = new AbortController();
    const timer = setTimeout(function () { giveUp.abort(); }, ms);
    const mine = await holdLock({ signal: giveUp.signal });
    clearTimeout(timer);
    return mine;
  }
  document.getElementById('play-here').addEventListener('click', function () {
    // This page may hold a game stopped mid-way: it starts afresh from what was saved.
    sessionStorage.setItem('bingo-play-here', '1');
    location.reload();
  });
  async function playHere() {
    if (!navigator.locks) return true;  // an older browser: every tab plays
    if (await holdLock({ ifAvailable: true })) return true;
    // A reload of the tab that plays: its last page lets go of the profile as it goes, which may
    // be a moment after this page asks.
    if (sessionStorage.getItem(playingKey) === '1' && (await waitForLock(3000))) return true;
    if (sessionStorage.getItem('bingo-play-here') !== '1') {
      sessionStorage.removeItem(playingKey);
      showElsewhere();
      return false;
    }
    sessionStorage.removeItem('bingo-play-here');
    if (channel) channel.postMessage('play-here');
    const asked = holdLock({});
    const late = new Promise(function (r) { setTimeout(function () { r('late'); }, 5000); });
    if ((await Promise.race([asked, late])) === 'late') {
      // The other tab does not answer (frozen in the background): take the profile from it.
      console.warn('The other tab did not let go of the game; taking it over');
      await holdLock({ steal: true });
    }
    return true;
  }

  // ---- fonts first: text is measured with them from the first frame on. The first frame's fonts
  // hold the game's own characters; the full ones follow, for names in other scripts.
  let fullFonts = false;
  function loadFonts(family, regular, bold) {
    const faces = [new FontFace(family, 'url(' + fileUrl(regular) + ')', { weight: 'normal' }),
                   new FontFace(family, 'url(' + fileUrl(bold) + ')', { weight: 'bold' })];
    return Promise.all(faces.map(function (f) {
      return f.load().then(function (loaded) { document.fonts.add(loaded); });
    }));
  }
  function afterFirstFrame() {
    document.getElementById('loading').classList.remove('shown');
    covered();
    loadFonts('BingoSansFull', 'fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf').then(function () {
      fullFonts = true;
      if (game) game._bingo_web_fonts_changed();
    }, function (e) { console.warn('The full fonts could not be loaded: ' + e); });
    keepOffline();
    fetchSounds();
    setInterval(mirror, 400);
  }

  // ---- the sounds, after the first frame: the game knows them from the start page's index and
  // plays silently until the pack is here. Without it (offline on a first visit, a server error)
  // the game goes on without sound, and tries again when the network is back.
  let soundsAsked = false;
  function fetchSounds() {
    const name = site.files['sounds.data'];
    if (!name || soundsAsked) return;
    soundsAsked = true;
    fetch(name).then(function (answer) {
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      return answer.arrayBuffer();
    }).then(function (buffer) {
      return gameReady.then(function (g) {
        if (g.bingoSoundsArrived) g.bingoSoundsArrived(buffer);
      });
    }).catch(function (e) {
      console.warn('The sounds could not be loaded (' + e + '); the game plays without them for now');
      soundsAsked = false;
      window.addEventListener('online', fetchSounds, { once: true });
    });
  }

  // ---- the game kept for offline starts, and a new release announced to this tab
  function keepOffline() {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (kept) {
        console.log('Storage: ' + (kept ? 'kept by the browser' : 'may be cleared by the browser when space runs out'));
      }, function () {});
    }
    if (!('serviceWorker' in navigator) || !window.bingoSite || params.get('offline') === '0') return;
    // The first worker taking this page over is this release's; a later one is a new release.
    let controlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (controlled) document.getElementById('update').classList.add('shown');
      controlled = true;
    });
    navigator.serviceWorker.register('sw.js').then(function (r) {
      window.bingoWorker = r;
    }, function (e) { console.warn('Offline start is not available: ' + e); });
  }
  document.getElementById('reload').addEventListener('click', function () { location.reload(); });

  // ---- the game's own full screen and landscape on the first touch, where the browser allows
  function fullScreen(e) {
    if (e.target !== canvas) return;  // the page's own buttons (Play here, Reload) just work
    window.removeEventListener('touchend', fullScreen, true);
    const standalone = window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    const root = document.documentElement;
    if (standalone || !root.requestFullscreen || params.get('fullscreen') === '0') return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (window.screen.orientation && window.screen.orientation.lock) return window.screen.orientation.lock('landscape');
      return undefined;
    }).catch(function () {});  // refused: the page plays in the browser's frame
  }
  window.addEventListener('touchend', fullScreen, true);

  // The address's query becomes the program's options: ?scene=GamePlay&cards=8; for tests and
  // demonstrations ?clock=2027-03-10T14:00:00Z&tz=Europe/Paris pins the device's clock and zone.
  const options = [];
  params.forEach(function (value, name) {
    if (name === 'scene' || name === 'cards') options.push('--' + name, value);
  });
  // The program checks the instant itself (and says so when it cannot read it).
  if (params.has('clock')) options.push('--clock', params.get('clock'));
  let timeZone = null;
  if (params.has('tz')) {
    try {
      new Intl.DateTimeFormat('en-US', { timeZone: params.get('tz') });
      timeZone = params.get('tz');
    } catch (e) {
      console.warn('Ignoring tz=' + params.get('tz') + ': not a time zone this browser knows');
    }
  }

  const fontsReady = loadFonts('BingoSans', 'fonts/DejaVuSans-First.ttf', 'fonts/DejaVuSans-Bold-First.ttf');
  playHere().then(function (mine) {
    if (!mine) return undefined;
    const script = document.createElement('script');
    script.src = fileUrl('bingo.js');
    const scriptReady = new Promise(function (resolve, reject) {
      script.onload = resolve;
      script.onerror = function () { reject(new Error('bingo.js could not be loaded')); };
    });
    document.body.appendChild(script);
    return Promise.all([fontsReady, scriptReady]).then(function () {
      return window.createBingo({
        arguments: options,
        locateFile: function (name) { return fileUrl(name); },
        print: function (text) { console.log(text); },
        printErr: function (text) { console.warn(text); },
        bingoTextSentinel: sentinel,
        bingoTimeZone: timeZone,
        bingoSoundIndex: site.sounds || null,
        onFirstFrame: afterFirstFrame,
        onAbort: function (what) { fail(what); },
      });
    }).then(function (module) {
      game = module;
      gameArrived(module);
      covered();
    });
  }).catch(fail);
})();
