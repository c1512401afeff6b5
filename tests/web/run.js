// Browser tests of the web build: the game served by the game cloud, played in headless Chromium
// with real touch input at phone and tablet sizes. Prints the figures of the build (download
// size, start-up times, frame time with eight cards, memory) and exits non-zero on any failure.
//
//   node tests/web/run.js --web build-web/site --cloud build/bingo-cloud [--shots DIR] [--only phone]
//     [--story TEXT]   only the stories whose name holds TEXT
//     [--bingo FILE]   the desktop game that plays beside the page (default: beside --cloud)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, freshProfile, devices } = require('./lib/browser');
const { GamePage, sleep } = require('./lib/game');
const { startCloud } = require('./lib/cloud');
const { downloadSize } = require('./lib/figures');
const flows = require('./lib/flows');
const webapp = require('./lib/webapp');
const live = require('./lib/live');

function options() {
  const args = process.argv.slice(2);
  const o = { web: 'build-web/site', cloud: 'build/bingo-cloud', bingo: '', shots: '', only: '', story: '' };
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (!(name in o)) throw new Error('unknown option ' + args[i]);
    o[name] = args[i + 1];
  }
  o.web = path.resolve(o.web);
  o.cloud = path.resolve(o.cloud);
  // The desktop game beside the page in the live room: beside bingo-cloud unless named.
  o.bingo = path.resolve(o.bingo || path.join(path.dirname(o.cloud), 'bingo'));
  return o;
}

async function main() {
  const o = options();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bingo-web-'));
  const shots = o.shots ? path.resolve(o.shots) : path.join(work, 'screenshots');
  fs.mkdirSync(shots, { recursive: true });
  const log = (text) => console.log(text);
  const failures = [];
  const figures = {};
  const started = Date.now();

  figures.download = downloadSize(o.web);
  const cloud = await startCloud(o.cloud, o.web, path.join(work, 'cloud'));
  log(`cloud serving ${o.web} at ${cloud.url}`);

  const run = async (name, fn) => {
    if (o.story && !name.includes(o.story)) return;
    const t0 = Date.now();
    log(`-- ${name}`);
    try {
      await fn();
      log(`   ok (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failures.push(`${name}: ${e.message}`);
      log(`   FAILED: ${e.stack || e.message}`);
    }
  };

  try {
    for (const device of Object.values(devices)) {
      if (o.only && o.only !== device.name) continue;
      const profile = freshProfile(work, device.name);
      await run(`${device.name}: the whole game with touch, then a reload, offline play and the sync`, async () => {
        await flows.wholeGame({ device, profile, cloud, shots, log, figures });
      });
    }
    await run('phone: the portrait overlay', async () => {
      await flows.portrait({ cloud, shots, log, profile: freshProfile(work, 'portrait') });
    });
    await run('desktop: mouse and keyboard', async () => {
      await flows.mouseAndKeys({ cloud, shots, log, profile: freshProfile(work, 'desktop') });
    });
    await run('phone: a round with eight cards (frame time, memory)', async () => {
      await flows.eightCards({ cloud, shots, log, figures, profile: freshProfile(work, 'eight') });
    });
    const story = (name, fn) => run(name, () => fn({ cloud, shots, log, figures, work, options: o,
      profile: freshProfile(work, name.replace(/\W+/g, '-').slice(0, 40)) }));
    await story('phone 915x412: a name typed on an Android keyboard, done presses Go', webapp.compositionTyping);
    await story('phone: two tabs of one profile', webapp.twoTabs);
    await story('phone 640x360: a reload in the middle of a round', webapp.reloadMidRound);
    await story('phone: the portrait overlay pauses the round', webapp.portraitPause);
    await story('phone: the sounds come after the first frame', webapp.soundsAfterFirstFrame);
    await story('phone: an eight-card round drawn only where it changed', webapp.partialFrames);
    await story('phone: a screen reader follows and plays', webapp.screenReader);
    await story('phone: an offline start from the service worker, then the sync', webapp.offlineStart);
    await story('phone: a new release replaces the cache', webapp.newRelease);
    await story('phone: the pinned clock and zone', webapp.pinnedClock);
    await story('phones 844x390 and 640x360: touch areas of every control, sizes of every text', webapp.hitAreas);
    await story('phone: figures on a slowed CPU and network', webapp.phoneFigures);
    await story('phone: a live room beside a desktop game', live.liveRoomBesideDesktop);
  } finally {
    await cloud.stop();
  }

  log('');
  log('== figures');
  const d = figures.download;
  log(`download: ${d.files.map((f) => `${f.name} ${kb(f.raw)}/${kb(f.gzip)}`).join(', ')}`);
  log(`download in all before the first frame: ${mb(d.raw)} MB raw, ${mb(d.gzip)} MB gzip, ${mb(d.br)} MB brotli`);
  log(`after the first frame (${d.after.files.map((f) => f.name).join(', ')}): ${mb(d.after.raw)} MB raw, ` +
      `${mb(d.after.gzip)} MB gzip, ${mb(d.after.br)} MB brotli`);
  if (figures.phone) {
    const p = figures.phone;
    log(`phone, CPU slowed 4x, fast 3G: first frame ${p.first.firstFrame} ms on the first visit ` +
        `(${kb(p.first.bytes)} over the network), ${p.repeat.firstFrame} ms on a repeat visit (${kb(p.repeat.bytes)})`);
    log(`first visit, what the first frame waited for (ms after the start): ` +
        p.first.arrived.map(([name, at]) => `${name} ${at}`).join(', '));
    log(`main thread busy: ${p.idle} % on the idle start screen (${p.idleDraws} frames drawn in 2 s), ` +
        `${p.round[2]} % in an eight-card round at 2 canvas pixels per CSS pixel, ${p.round[3]} % at 3`);
    const s = p.slow;
    log(`eight-card round, CPU slowed 4x: main thread ${s.share} % busy, ${s.fps} frames per second shown ` +
        `(95th percentile between frames ${s.p95} ms, longest ${s.longest} ms, ${s.over20} of ${s.gaps} over 20 ms), ` +
        `${s.drawnPerSecond} frames a second drawn by the game, ${s.partial} % of them only where they changed`);
  }
  for (const [device, t] of Object.entries(figures.startup || {})) {
    log(`${device}: first frame ${t.firstFrame} ms, start screen ready ${t.loginShown} ms, ` +
        `lobby ${t.lobbyAfterTap} ms after the tap (returning player, loopback)`);
  }
  for (const [device, t] of Object.entries(figures.texts || {})) {
    log(`${device}: ${t.texts} texts measured on ${t.screens} screens, the smallest drawn at ${t.smallest.toFixed(1)} CSS px`);
  }
  if (figures.frames) {
    const f = figures.frames;
    log(`round with eight cards (${f.count} frames, ${f.drawOps} draw operations): mean ${f.mean} ms, ` +
        `median ${f.median} ms, 95th percentile ${f.p95} ms, worst ${f.max} ms of work per frame`);
  }
  if (figures.memory) {
    const m = figures.memory;
    log(`memory: ${mb(m.heapInUse)} MB in use of a ${mb(m.wasmBytes)} MB wasm heap, JS heap ${mb(m.jsHeapUsed)} MB`);
  }
  log(`browser tests took ${((Date.now() - started) / 1000).toFixed(0)} s; screenshots in ${shots}`);
  if (failures.length) {
    log('');
    log(`${failures.length} failed:\n  ` + failures.join('\n  '));
    process.exit(1);
  }
  log('all browser tests passed');
}

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const mb = (n) => (n / 1024 / 1024).toFixed(2);

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
