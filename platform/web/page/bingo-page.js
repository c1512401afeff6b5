// Starts the game: sizes the canvas to the page at the device's pixel ratio, loads the fonts the
// game measures its text with, then the program (bingo.js, bingo.wasm, bingo.data). Also the
// hidden text field that brings up a phone's keyboard for the game's text fields, and the small
// hook the browser tests ask (window.bingoTest).
(function () {
  'use strict';
  const started = performance.now();
  const canvas = document.getElementById('canvas');
  const field = document.getElementById('text-entry');
  // The field always holds one character, so that the keyboard's delete key has something to
  // delete (and tells us so) even when the game's field is empty.
  const sentinel = '\u00a0';
  let game = null;

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth, h = window.innerHeight;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    const pw = Math.max(1, Math.round(w * ratio)), ph = Math.max(1, Math.round(h * ratio));
    if (canvas.width !== pw) canvas.width = pw;
    if (canvas.height !== ph) canvas.height = ph;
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

  // ---- text entry: what the keyboard types goes to the game as text and keys
  function sendText(text) {
    if (game && text) game.ccall('bingo_web_text', null, ['string'], [text]);
  }
  function sendKey(code) {
    if (game) game._bingo_web_key(code);
  }
  field.addEventListener('beforeinput', function (e) {
    if (e.inputType === 'insertCompositionText') return;  // composing; the result comes at its end
    e.preventDefault();
    if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText') {
      sendText(e.data || (e.dataTransfer && e.dataTransfer.getData('text/plain')) || '');
    } else if (e.inputType === 'deleteContentBackward') {
      sendKey(1);
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      sendKey(2);
    } else if (e.inputType === 'insertFromPaste' && e.dataTransfer) {
      sendText(e.dataTransfer.getData('text/plain'));
    }
  });
  field.addEventListener('compositionend', function (e) {
    sendText(e.data);
    field.value = sentinel;
  });
  field.addEventListener('input', function () {
    // Only keyboards that slip past beforeinput get here.
    const value = field.value;
    if (value.length < sentinel.length) sendKey(1);
    else if (value.startsWith(sentinel)) sendText(value.slice(sentinel.length));
    field.value = sentinel;
  });
  field.value = sentinel;

  // ---- the tests' questions (they only read)
  window.bingoTest = {
    timeFactor: function (factor) {
      if (game) game._bingo_test_time_factor(factor);
    },
    rect: function (path) {
      return game ? JSON.parse(game.ccall('bingo_test_rect', 'string', ['string'], [path])) : null;
    },
    tree: function () {
      return game ? JSON.parse(game.ccall('bingo_test_tree', 'string', [], [])) : [];
    },
    label: function (path) {
      return game ? JSON.parse(game.ccall('bingo_test_label', 'string', ['string'], [path])) : null;
    },
    state: function () {
      if (!game) return null;
      const s = JSON.parse(game.ccall('bingo_test_state', 'string', [], []));
      s.startedAt = started;
      s.firstFrameAt = game.bingoFirstFrameAt || 0;
      s.storageWrites = game.bingoStorageWrites || 0;
      s.wasmBytes = game.HEAPU8 ? game.HEAPU8.length : 0;
      s.audio = game.bingoAudio || { state: 'none', clips: 0, decoded: 0, started: 0 };
      return s;
    },
  };

  // ---- fonts first: text is measured with them from the first frame on
  const fonts = [
    new FontFace('BingoSans', 'url(fonts/DejaVuSans.ttf)', { weight: 'normal' }),
    new FontFace('BingoSans', 'url(fonts/DejaVuSans-Bold.ttf)', { weight: 'bold' }),
  ];
  const fontsReady = Promise.all(fonts.map(function (f) {
    return f.load().then(function (loaded) { document.fonts.add(loaded); });
  }));

  const script = document.createElement('script');
  script.src = 'bingo.js';
  const scriptReady = new Promise(function (resolve, reject) {
    script.onload = resolve;
    script.onerror = function () { reject(new Error('bingo.js could not be loaded')); };
  });
  document.body.appendChild(script);

  // The address's query becomes the program's options: ?scene=GamePlay&cards=8.
  const options = [];
  new URLSearchParams(location.search).forEach(function (value, name) {
    if (name === 'scene' || name === 'cards') options.push('--' + name, value);
  });

  Promise.all([fontsReady, scriptReady]).then(function () {
    return window.createBingo({
      arguments: options,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      bingoTextSentinel: sentinel,
      onFirstFrame: function () { document.getElementById('loading').classList.remove('shown'); },
      onAbort: function (what) { fail(what); },
    });
  }).then(function (module) {
    game = module;
  }).catch(fail);
})();
