// The page's side of the browser platform (platform/web/JsBridge.h): canvas drawing, fonts,
// Web Audio, storage, fetch and the device services. Linked into bingo.js with --js-library.

mergeInto(LibraryManager.library, {
  // ---------------------------------------------------------------- canvas
  $BingoCanvas: {
    ctx: null,
    // Plain objects: the library is copied into bingo.js as text, where collections made with
    // `new` would arrive empty.
    colors: {},
    colorCount: 0,
    fonts: {},
    sprites: {},
    canvas: function () {
      return document.getElementById('canvas');
    },
    context: function () {
      if (!BingoCanvas.ctx) BingoCanvas.ctx = BingoCanvas.canvas().getContext('2d', { alpha: false });
      return BingoCanvas.ctx;
    },
    color: function (packed) {
      let c = BingoCanvas.colors[packed];
      if (c === undefined) {
        if (++BingoCanvas.colorCount > 4096) {
          BingoCanvas.colors = {};
          BingoCanvas.colorCount = 0;
        }
        c = 'rgba(' + (packed >>> 24) + ',' + ((packed >>> 16) & 255) + ',' + ((packed >>> 8) & 255) + ',' +
            ((packed & 255) / 255) + ')';
        BingoCanvas.colors[packed] = c;
      }
      return c;
    },
    font: function (px, bold) {
      const key = px * 2 + (bold ? 1 : 0);
      let f = BingoCanvas.fonts[key];
      if (f === undefined) {
        // The first frame's fonts, then the full ones (arriving later) for other scripts.
        f = (bold ? 'bold ' : '') + px + 'px BingoSans, BingoSansFull, "DejaVu Sans", sans-serif';
        BingoCanvas.fonts[key] = f;
      }
      return f;
    },
    // The font's own ascent and descent at a size, measured once.
    metrics: function (px, bold) {
      const ctx = BingoCanvas.context();
      ctx.font = BingoCanvas.font(px, bold);
      const m = ctx.measureText('Hg');
      return { ascent: m.fontBoundingBoxAscent, descent: m.fontBoundingBoxDescent };
    },
    place: function (ctx, cx, cy, rot) {
      ctx.setTransform(1, 0, 0, 1, cx, cy);
      // Degrees counter-clockwise on a y-down screen: the canvas turns the other way.
      if (rot !== 0) ctx.rotate(-rot * Math.PI / 180);
    },
    // One frame's operations on a canvas: all of it, or only the rectangles given (x, y, w, h
    // each), which are cleared first; what lies outside them stays as it was.
    paint: function (ctx, ops, count, strings, clear, rects, rectCount) {
      const B = BingoCanvas;
      const f = HEAPF32, u = HEAPU32;
      let i = ops >> 2;
      const end = i + count;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = B.color(clear | 255);
      if (rectCount > 0) {
        ctx.save();
        ctx.beginPath();
        for (let k = 0, r = rects >> 2; k < rectCount; ++k, r += 4) ctx.rect(f[r], f[r + 1], f[r + 2], f[r + 3]);
        ctx.clip();
      }
      ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
      ctx.save();
      // The canvas parses every colour and font it is given, even the same one again: set only changes.
      let fill = null, stroke = null, font = null;
      const setFill = function (c) { if (c !== fill) { ctx.fillStyle = c; fill = c; } };
      const setStroke = function (c) { if (c !== stroke) { ctx.strokeStyle = c; stroke = c; } };
      while (i < end) {
        const op = f[i];
        if (op === 1) {  // rectangle: centre, size, rotation, corner radius, outline, colour
          const w = f[i + 3], h = f[i + 4], r = f[i + 6], o = f[i + 7];
          B.place(ctx, f[i + 1], f[i + 2], f[i + 5]);
          if (o > 0) {
            B.roundedRect(ctx, -w / 2 + o / 2, -h / 2 + o / 2, w - o, h - o, Math.max(0, r - o / 2));
            ctx.lineWidth = o;
            setStroke(B.color(u[i + 8]));
            ctx.stroke();
          } else {
            setFill(B.color(u[i + 8]));
            if (r > 0) {
              B.roundedRect(ctx, -w / 2, -h / 2, w, h, r);
              ctx.fill();
            } else {
              ctx.fillRect(-w / 2, -h / 2, w, h);
            }
          }
          i += 9;
        } else if (op === 2) {  // ellipse in the box: centre, size, rotation, outline, colour
          const rx = Math.abs(f[i + 3]) / 2, ry = Math.abs(f[i + 4]) / 2, o = f[i + 6];
          B.place(ctx, f[i + 1], f[i + 2], f[i + 5]);
          ctx.beginPath();
          if (o > 0) {
            ctx.ellipse(0, 0, Math.max(0, rx - o / 2), Math.max(0, ry - o / 2), 0, 0, 2 * Math.PI);
            ctx.lineWidth = o;
            setStroke(B.color(u[i + 7]));
            ctx.stroke();
          } else {
            ctx.ellipse(0, 0, rx, ry, 0, 0, 2 * Math.PI);
            setFill(B.color(u[i + 7]));
            ctx.fill();
          }
          i += 8;
        } else if (op === 3) {  // polygon: point count, colour, points
          const n = f[i + 1];
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          setFill(B.color(u[i + 2]));
          ctx.beginPath();
          let p = i + 3;
          ctx.moveTo(f[p], f[p + 1]);
          for (let k = 1; k < n; ++k) ctx.lineTo(f[p + 2 * k], f[p + 2 * k + 1]);
          ctx.closePath();
          ctx.fill();
          i += 3 + 2 * n;
        } else if (op === 4) {  // one line of text: left, baseline, size, bold, squeeze, rotation, pivot, colour, text
          const px = f[i + 3], bold = f[i + 4] !== 0, scale = f[i + 5], rot = f[i + 6];
          const at = strings + f[i + 10], len = f[i + 11];
          const text = UTF8ToString(at, len);
          B.place(ctx, f[i + 7], f[i + 8], rot);
          ctx.translate(f[i + 1] - f[i + 7], f[i + 2] - f[i + 8]);
          if (scale !== 1) ctx.scale(scale, scale);
          const wanted = B.font(px, bold);
          if (wanted !== font) { ctx.font = wanted; font = wanted; }
          setFill(B.color(u[i + 9]));
          ctx.fillText(text, 0, 0);
          i += 12;
        } else if (op === 5) {  // picture: centre, size, rotation, colour (its alpha), sprite id
          const picture = B.sprites[f[i + 7]];
          if (picture) {
            const w = f[i + 3], h = f[i + 4];
            B.place(ctx, f[i + 1], f[i + 2], f[i + 5]);
            ctx.globalAlpha = (u[i + 6] & 255) / 255;
            ctx.drawImage(picture, -w / 2, -h / 2, w, h);
            ctx.globalAlpha = 1;
          }
          i += 8;
        } else if (op === 6) {  // clip: on/off, x0 y0 x1 y1
          ctx.restore();
          ctx.save();
          fill = stroke = font = null;  // restored to what they were before the first clip
          if (f[i + 1] !== 0) {
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.beginPath();
            ctx.rect(f[i + 2], f[i + 3], Math.max(0, f[i + 4] - f[i + 2]), Math.max(0, f[i + 5] - f[i + 3]));
            ctx.clip();
          }
          i += 6;
        } else {
          console.warn('Renderer: unknown drawing operation ' + op + '; the rest of the frame is skipped');
          break;
        }
      }
      ctx.restore();
      if (rectCount > 0) ctx.restore();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    },
    roundedRect: function (ctx, x, y, w, h, r) {
      r = Math.max(0, Math.min(r, w / 2, h / 2));
      ctx.beginPath();
      if (r <= 0) {
        ctx.rect(x, y, w, h);
        return;
      }
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },
  },

  bingo_canvas_width__deps: ['$BingoCanvas'],
  bingo_canvas_width: function () {
    return BingoCanvas.canvas().width;
  },
  bingo_canvas_height__deps: ['$BingoCanvas'],
  bingo_canvas_height: function () {
    return BingoCanvas.canvas().height;
  },
  bingo_pixel_ratio__deps: ['$BingoCanvas'],
  bingo_pixel_ratio: function () {
    // Asked every frame; the page's layout is read again only when the canvas or the window
    // changed size (reading clientWidth may lay the page out).
    const B = BingoCanvas, c = B.canvas();
    const key = c.width + 'x' + c.height + ':' + window.innerWidth + 'x' + window.innerHeight;
    if (B.ratioKey !== key) {
      const shown = c.clientWidth;
      if (shown <= 0) return window.devicePixelRatio || 1;  // not laid out yet: asked again
      B.ratioKey = key;
      B.ratio = c.width / shown;
    }
    return B.ratio;
  },

  bingo_draw__deps: ['$BingoCanvas'],
  bingo_draw: function (ops, count, strings, clear, rects, rectCount) {
    BingoCanvas.paint(BingoCanvas.context(), ops, count, strings, clear, rects, rectCount);
    Module.bingoDraws = (Module.bingoDraws || 0) + 1;
    if (!Module.bingoFirstFrameAt) {
      Module.bingoFirstFrameAt = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  },

  // Tests: the frame just drawn in parts, drawn whole on a canvas aside; the two should match.
  // The canvas smooths a clipped edge a shade differently (up to a fifth of a colour step on the
  // edge's own pixels, now and then a pixel more); a shape left behind or missing makes whole
  // patches of pixels differ by much more.
  bingo_check_frame__deps: ['$BingoCanvas'],
  bingo_check_frame: function (ops, count, strings, clear) {
    const B = BingoCanvas;
    const shown = B.canvas();
    if (!B.check || B.check.width !== shown.width || B.check.height !== shown.height) {
      B.check = document.createElement('canvas');
      B.check.width = shown.width;
      B.check.height = shown.height;
    }
    const aside = B.check.getContext('2d', { alpha: false, willReadFrequently: true });
    B.paint(aside, ops, count, strings, clear, 0, 0);
    const a = B.context().getImageData(0, 0, shown.width, shown.height).data;
    const b = aside.getImageData(0, 0, shown.width, shown.height).data;
    const wrong = 64, stray = 24;
    let off = 0, x0 = shown.width, y0 = shown.height, x1 = -1, y1 = -1;
    for (let k = 0; k < a.length; k += 4) {
      if (Math.abs(a[k] - b[k]) > wrong || Math.abs(a[k + 1] - b[k + 1]) > wrong || Math.abs(a[k + 2] - b[k + 2]) > wrong) {
        ++off;
        const x = (k >> 2) % shown.width, y = Math.floor((k >> 2) / shown.width);
        x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
      }
    }
    const c = Module.bingoFrameChecks || (Module.bingoFrameChecks = { frames: 0, differing: 0, worstPixels: 0 });
    c.frames++;
    if (off > stray) {
      c.differing++;
      c.where = [x0, y0, x1 - x0 + 1, y1 - y0 + 1];  // the last difference, in canvas pixels
    }
    c.worstPixels = Math.max(c.worstPixels, off);
  },

  bingo_sprite_upload__deps: ['$BingoCanvas'],
  bingo_sprite_upload: function (id, rgba, width, height) {
    const picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    const image = new ImageData(width, height);
    // RGBA8888 words as the engine packs them: red in the top byte.
    const words = HEAPU32.subarray(rgba >> 2, (rgba >> 2) + width * height);
    const bytes = image.data;
    for (let k = 0; k < words.length; ++k) {
      const w = words[k];
      bytes[4 * k] = w >>> 24;
      bytes[4 * k + 1] = (w >>> 16) & 255;
      bytes[4 * k + 2] = (w >>> 8) & 255;
      bytes[4 * k + 3] = w & 255;
    }
    picture.getContext('2d').putImageData(image, 0, 0);
    BingoCanvas.sprites[id] = picture;
  },
  bingo_sprite_forget__deps: ['$BingoCanvas'],
  bingo_sprite_forget: function (id) {
    delete BingoCanvas.sprites[id];
  },

  bingo_measure_line__deps: ['$BingoCanvas'],
  bingo_measure_line: function (text, px, bold) {
    const ctx = BingoCanvas.context();
    ctx.font = BingoCanvas.font(px, bold);
    return ctx.measureText(UTF8ToString(text)).width;
  },
  bingo_font_ascent__deps: ['$BingoCanvas'],
  bingo_font_ascent: function (px, bold) {
    return BingoCanvas.metrics(px, bold).ascent;
  },
  bingo_font_descent__deps: ['$BingoCanvas'],
  bingo_font_descent: function (px, bold) {
    return BingoCanvas.metrics(px, bold).descent;
  },

  bingo_screenshot__deps: ['$BingoCanvas', '$FS'],
  bingo_screenshot: function (path) {
    try {
      const url = BingoCanvas.canvas().toDataURL('image/png');
      const binary = atob(url.substring(url.indexOf(',') + 1));
      const bytes = new Uint8Array(binary.length);
      for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
      FS.writeFile(UTF8ToString(path), bytes);
      return 1;
    } catch (e) {
      console.warn('Screenshot failed: ' + e);
      return 0;
    }
  },

  // ---------------------------------------------------------------- device
  bingo_now_ms: function () {
    return Date.now();
  },
  // The zone the page pinned (?tz=Europe/Paris), else the browser's own.
  bingo_local_offset_seconds: function (utcMs) {
    const zone = Module.bingoTimeZone;
    if (!zone) return -new Date(utcMs).getTimezoneOffset() * 60;
    if (!Module.bingoZoneFormat) {
      Module.bingoZoneFormat = new Intl.DateTimeFormat('en-US', { timeZone: zone, hourCycle: 'h23',
        year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' });
    }
    const at = Math.floor(utcMs / 1000) * 1000;
    const part = {};
    Module.bingoZoneFormat.formatToParts(new Date(at)).forEach(function (p) { part[p.type] = Number(p.value); });
    const local = Date.UTC(part.year, part.month - 1, part.day, part.hour % 24, part.minute, part.second);
    return Math.round((local - at) / 1000);
  },
  bingo_page_origin: function (out, size) {
    stringToUTF8(location.origin, out, size);
  },
  bingo_open_url: function (url) {
    const target = UTF8ToString(url);
    if (/^mailto:/i.test(target)) {
      window.location.href = target;
      return 1;
    }
    if (/^https?:/i.test(target)) {
      const opened = window.open(target, '_blank');
      if (!opened) return 0;  // a pop-up blocker said no
      opened.opener = null;
      return 1;
    }
    console.warn('Not opening ' + target + ': only web and mail links open from the browser');
    return 0;
  },
  $BingoNotice: function (text) {
    const notice = document.getElementById('notice');
    if (!notice) return;
    notice.textContent = text;
    notice.classList.add('shown');
    clearTimeout(notice.bingoTimer);
    notice.bingoTimer = setTimeout(function () { notice.classList.remove('shown'); }, 2500);
  },
  bingo_share__deps: ['$BingoNotice'],
  bingo_share: function (textPtr) {
    const text = UTF8ToString(textPtr);
    const copy = function () {
      const writing = navigator.clipboard && navigator.clipboard.writeText
          ? navigator.clipboard.writeText(text) : Promise.reject(new Error('no clipboard'));
      writing.then(function () { BingoNotice('Copied to the clipboard'); },
                   function () { BingoNotice('Sharing is not available here'); });
    };
    if (navigator.share) {
      navigator.share({ text: text }).catch(function (e) {
        if (!e || e.name !== 'AbortError') copy();  // the player closing the sheet is no failure
      });
    } else {
      copy();
    }
  },
  bingo_busy: function (shown) {
    const busy = document.getElementById('busy');
    if (busy) busy.classList.toggle('shown', !!shown);
  },
  bingo_text_input: function (active) {
    const field = document.getElementById('text-entry');
    if (!field) return;
    // Out of the screen reader's way except while the game's text field takes typing.
    field.setAttribute('aria-hidden', active ? 'false' : 'true');
    if (active) {
      field.value = Module.bingoTextSentinel;
      field.focus({ preventScroll: true });
    } else {
      field.blur();
    }
  },
  bingo_text_composing: function () {
    return Module.bingoComposing ? 1 : 0;
  },
  bingo_quit: function () {
    const ended = document.getElementById('ended');
    if (ended) ended.classList.add('shown');
  },

  // ---------------------------------------------------------------- storage
  // The data folder is IndexedDB-backed; it is filled before the game starts.
  $BingoStorage: {
    syncing: false,
    again: false,
    writes: 0,
    mount: function () {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('bingo-data');
      FS.syncfs(true, function (err) {
        if (err) console.warn('Storage: the saved game could not be read (' + err + '); starting fresh');
        removeRunDependency('bingo-data');
      });
    },
    stopped: false,
    persist: function () {
      if (!BingoStorage.stopped) BingoStorage.copy();
    },
    copy: function () {
      if (BingoStorage.syncing) {
        BingoStorage.again = true;
        return;
      }
      BingoStorage.syncing = true;
      FS.syncfs(false, function (err) {
        BingoStorage.syncing = false;
        if (err) console.warn('Storage: could not keep the saved game (' + err + ')');
        else BingoStorage.writes++;
        Module.bingoStorageWrites = BingoStorage.writes;
        if (BingoStorage.again) {
          BingoStorage.again = false;
          BingoStorage.copy();
        }
      });
    },
  },
  bingo_persist__deps: ['$BingoStorage', '$FS', '$IDBFS'],
  bingo_persist__postset: 'addOnPreRun(function () { BingoStorage.mount(); });' +
      'Module.bingoStorageBusy = function () { return BingoStorage.syncing || BingoStorage.again; };',
  bingo_persist: function () {
    BingoStorage.persist();
  },
  bingo_storage_stop__deps: ['$BingoStorage'],
  bingo_storage_stop: function () {
    // One last copy, after whatever is under way; nothing after it.
    if (!BingoStorage.stopped) BingoStorage.copy();
    BingoStorage.stopped = true;
  },

  // ---------------------------------------------------------------- the sound pack
  // The sounds are not in the first download: they come in one pack after the first frame
  // (Module.bingoSoundsArrived, called by the page). The start page's index (path -> [offset,
  // size, seconds]) names them from the start, as empty files in their folders, so the game finds
  // every clip and knows how long it plays; what it plays before the pack is there stays silent.
  $BingoSounds: {
    index: null,
    state: 'none',  // no pack in this build; 'waiting', 'arrived' or 'failed'
    prepare: function () {
      const index = Module.bingoSoundIndex;
      if (!index || typeof index !== 'object') return;
      BingoSounds.index = index;
      BingoSounds.state = 'waiting';
      Object.keys(index).forEach(function (path) {
        try {
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, new Uint8Array(0));
        } catch (e) {
          console.warn('Audio: no place for ' + path + ' (' + e + ')');
        }
      });
      Module.bingoSoundsArrived = BingoSounds.arrived;
      Module.bingoSoundsFailed = BingoSounds.failed;
    },
    holds: function (path) {
      return !!BingoSounds.index && Object.prototype.hasOwnProperty.call(BingoSounds.index, path);
    },
    arrived: function (buffer) {
      const S = BingoSounds, A = BingoAudio;
      if (!S.index || S.state === 'arrived') return false;
      const pack = new Uint8Array(buffer);
      const paths = Object.keys(S.index);
      const bad = paths.filter(function (p) {
        const at = S.index[p];
        return !(at[0] >= 0 && at[1] > 0 && at[0] + at[1] <= pack.length);
      });
      if (bad.length) {
        // Not this release's pack (or cut short): the game stays silent rather than play noise.
        console.warn('Audio: the sound pack does not hold ' + bad.length + ' of its ' + paths.length +
                     ' sounds; the game plays without sound');
        S.failed();
        return false;
      }
      S.state = 'arrived';
      paths.forEach(function (p) {
        const at = S.index[p];
        try {
          FS.writeFile(p, pack.subarray(at[0], at[0] + at[1]));
        } catch (e) {
          console.warn('Audio: could not keep ' + p + ' (' + e + ')');
        }
      });
      A.clips.forEach(function (clip) {
        if (clip.buffer || clip.bytes || !S.holds(clip.path)) return;
        try {
          clip.bytes = FS.readFile(clip.path);
        } catch (e) {
          return;
        }
        A.decode(clip);
      });
      A.report();
      return true;
    },
    failed: function () {
      if (BingoSounds.state === 'waiting') BingoSounds.state = 'failed';
      BingoAudio.report();
    },
  },
  bingo_sound_length__deps: ['$BingoSounds', '$BingoAudio', '$FS'],
  bingo_sound_length__postset: 'addOnPreRun(function () { BingoSounds.prepare(); });',
  bingo_sound_length: function (path) {
    const name = UTF8ToString(path);
    return BingoSounds.holds(name) ? Number(BingoSounds.index[name][2]) || 0 : -1;
  },

  // ---------------------------------------------------------------- audio
  // Browsers start sound only after the player touched the page: until then voices play silently
  // (they still take their time), and looping ones (music) start audibly at the first touch.
  $BingoAudio: {
    ctx: null,
    master: null,
    masterVolume: 1,
    clips: [],
    voices: {},
    voiceCount: 0,
    nextVoice: 1,
    // What the page's tests may read: Module.bingoAudio.
    report: function () {
      const A = BingoAudio;
      Module.bingoAudio = { state: A.ctx ? A.ctx.state : 'none', clips: A.clips.length,
                            decoded: A.clips.filter(function (c) { return !!c.buffer; }).length,
                            waiting: A.clips.filter(function (c) { return !c.buffer && !c.bytes; }).length,
                            started: A.started || 0, pack: BingoSounds.state };
    },
    unlock: function () {
      const A = BingoAudio;
      if (!A.ctx) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        A.ctx = new Context();
        A.master = A.ctx.createGain();
        A.master.gain.value = A.masterVolume;
        A.master.connect(A.ctx.destination);
        A.clips.forEach(A.decode);
      }
      A.ctx.resume().then(function () {
        A.report();
        Object.keys(A.voices).forEach(function (key) {
          const v = A.voices[key];
          if (v.loop && !v.source && !v.stopped) A.start(v);
        });
      }, function () {});
    },
    decode: function (clip) {
      const A = BingoAudio;
      if (!A.ctx || clip.buffer || clip.decoding || !clip.bytes) return;
      clip.decoding = true;
      A.ctx.decodeAudioData(clip.bytes.slice().buffer).then(function (buffer) {
        clip.buffer = buffer;
        clip.bytes = null;
        A.report();
        // Music asked for while its sound was still on the way starts now.
        Object.keys(A.voices).forEach(function (key) {
          const v = A.voices[key];
          if (A.clips[v.clip] === clip && v.loop && !v.source && !v.stopped) A.start(v);
        });
      }, function (e) {
        console.warn('Audio: cannot decode ' + clip.path + ' (' + e + ')');
      });
    },
    start: function (v) {
      const A = BingoAudio;
      const clip = A.clips[v.clip];
      if (!A.ctx || A.ctx.state !== 'running' || !clip || !clip.buffer) return;
      v.gain = A.ctx.createGain();
      v.gain.gain.value = v.volume;
      v.gain.connect(A.master);
      v.source = A.ctx.createBufferSource();
      v.source.buffer = clip.buffer;
      v.source.loop = v.loop;
      v.source.connect(v.gain);
      v.source.onended = function () { v.ended = true; };
      v.source.start();
      A.started = (A.started || 0) + 1;
      A.report();
    },
  },
  bingo_audio_load__deps: ['$BingoAudio', '$BingoSounds', '$FS'],
  bingo_audio_load: function (path, seconds) {
    const A = BingoAudio;
    if (!A.listening) {
      A.listening = true;
      ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
        window.addEventListener(type, A.unlock, { capture: true, passive: true });
      });
    }
    const name = UTF8ToString(path);
    let bytes;
    try {
      bytes = FS.readFile(name);
    } catch (e) {
      return -1;
    }
    // A sound of the pack that has not arrived: known, silent until its bytes come.
    if (bytes.length === 0 && BingoSounds.holds(name)) bytes = null;
    const clip = { path: name, seconds: seconds, bytes: bytes, buffer: null, decoding: false };
    A.clips.push(clip);
    A.decode(clip);
    A.report();
    return A.clips.length - 1;
  },
  bingo_audio_play__deps: ['$BingoAudio'],
  bingo_audio_play: function (clip, volume, loop) {
    const A = BingoAudio;
    if (!A.clips[clip]) return -1;
    const id = A.nextVoice++;
    const v = { clip: clip, volume: volume, loop: !!loop, startedAt: performance.now(), source: null,
                gain: null, ended: false, stopped: false };
    A.voices[id] = v;
    A.start(v);
    // Finished voices are forgotten after a while; the game asks about recent ones only.
    if (++A.voiceCount > 256) {
      Object.keys(A.voices).forEach(function (key) {
        const old = A.voices[key];
        const clip = A.clips[old.clip];
        const over = old.ended || (!old.loop && !old.source &&
                                   performance.now() - old.startedAt > clip.seconds * 1000);
        if (over) delete A.voices[key];
      });
      A.voiceCount = Object.keys(A.voices).length;
    }
    return id;
  },
  bingo_audio_stop__deps: ['$BingoAudio'],
  bingo_audio_stop: function (voice) {
    const v = BingoAudio.voices[voice];
    if (!v) return;
    v.stopped = true;
    if (v.source) {
      try { v.source.stop(); } catch (e) {}
      v.source.disconnect();
    }
    delete BingoAudio.voices[voice];
    BingoAudio.voiceCount--;
  },
  bingo_audio_playing__deps: ['$BingoAudio'],
  bingo_audio_playing: function (voice) {
    const v = BingoAudio.voices[voice];
    if (!v || v.stopped) return 0;
    if (v.loop) return 1;
    if (v.source) return v.ended ? 0 : 1;
    const clip = BingoAudio.clips[v.clip];
    return performance.now() - v.startedAt < clip.seconds * 1000 ? 1 : 0;
  },
  bingo_audio_volume__deps: ['$BingoAudio'],
  bingo_audio_volume: function (voice, volume) {
    const v = BingoAudio.voices[voice];
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
  },
  bingo_audio_master__deps: ['$BingoAudio'],
  bingo_audio_master: function (volume) {
    BingoAudio.masterVolume = volume;
    if (BingoAudio.master) BingoAudio.master.gain.value = volume;
  },
  bingo_audio_paused__deps: ['$BingoAudio'],
  bingo_audio_paused: function (paused) {
    const ctx = BingoAudio.ctx;
    if (!ctx) return;
    (paused ? ctx.suspend() : ctx.resume()).catch(function () {});
  },

  // ---------------------------------------------------------------- fetch
  bingo_fetch: function (id, method, url, headers, body, bodyLength, timeoutMs) {
    const verb = UTF8ToString(method);
    const options = { method: verb, headers: [], cache: 'no-store' };
    try {
      options.headers = JSON.parse(UTF8ToString(headers));
    } catch (e) {}
    if (verb !== 'GET' && verb !== 'HEAD') options.body = HEAPU8.slice(body, body + bodyLength);
    const abort = new AbortController();
    options.signal = abort.signal;
    let timedOut = false;
    const timer = setTimeout(function () { timedOut = true; abort.abort(); }, timeoutMs);
    const answer = function (status, bytes, pairs, error) {
      clearTimeout(timer);
      const bodyPtr = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, bodyPtr);
      const headerText = JSON.stringify(pairs);
      const headerPtr = _malloc(lengthBytesUTF8(headerText) + 1);
      stringToUTF8(headerText, headerPtr, lengthBytesUTF8(headerText) + 1);
      const errorPtr = _malloc(lengthBytesUTF8(error) + 1);
      stringToUTF8(error, errorPtr, lengthBytesUTF8(error) + 1);
      try {
        _bingo_fetch_done(id, status, bodyPtr, bytes.length, headerPtr, errorPtr);
      } finally {
        _free(bodyPtr);
        _free(headerPtr);
        _free(errorPtr);
      }
    };
    fetch(UTF8ToString(url), options).then(function (response) {
      return response.arrayBuffer().then(function (buffer) {
        const pairs = [];
        response.headers.forEach(function (value, name) { pairs.push([name, value]); });
        answer(response.status, new Uint8Array(buffer), pairs, '');
      });
    }).catch(function (e) {
      answer(0, new Uint8Array(0), [], timedOut ? 'timed out' : String((e && e.message) || e));
    });
  },
  bingo_fetch__deps: ['malloc', 'free', 'bingo_fetch_done'],
});
