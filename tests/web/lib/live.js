// The browser build in a live room beside a desktop game: one cloud with live rooms (its own
// Redis), the phone page in Chromium and `bingo --headless` join the same round, hear the same
// calls in the same order and see each other in the room.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { launch, devices } = require('./browser');
const { GamePage, sleep } = require('./game');
const { startCloud, kClock } = require('./cloud');
const { P, lobby } = require('./flows');

const L = {
  card: 'Canvas/Lobby/LiveRoomCard',
  join: 'Canvas/Body/ChoosePanel/JoinBtn',
  cards2: 'Canvas/Body/ChoosePanel/Cards2',
  countDown: 'Canvas/Body/WaitPanel/CountDownText',
  livePlayers: 'Canvas/OnlinePlayers/OnlinePanel/Players/Caption',
  results: 'Canvas/SummaryPanel/Card/ContinueBtn',
};

// A Redis of the story's own on a socket in a temporary folder, nothing saved.
async function startRedis(dir) {
  const sock = path.join(dir, 'redis.sock');
  const child = spawn('redis-server', ['--port', '0', '--unixsocket', sock, '--unixsocketperm', '700', '--save', '',
    '--appendonly', 'no', '--dir', dir, '--daemonize', 'no'], { stdio: 'ignore' });
  const until = Date.now() + 20000;
  while (!fs.existsSync(sock)) {
    if (child.exitCode !== null) throw new Error(`redis-server ended with ${child.exitCode}`);
    if (Date.now() > until) throw new Error('redis-server did not start in 20 s');
    await sleep(50);
  }
  return {
    url: 'unix://' + sock,
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await ended;
    },
  };
}

// The desktop game's way to the live table and through one round, as a script.
function desktopScript() {
  return ['wait-for Canvas/LoginPanel/GuestLoginBtn 60', 'tap Canvas/LoginPanel/GuestLoginBtn',
    'wait-for Canvas/DisplayName/DisplayNamePanel/Card/NameField 60',
    'tap Canvas/DisplayName/DisplayNamePanel/Card/NameField', 'type Desk Player', 'key Enter',
    `wait-for ${L.card} 60`, 'wait 1', `tap ${L.card}`, `wait-for ${L.join} 30`, 'wait 1', `tap ${L.join}`,
    'wait-for Canvas/OnlinePlayers 150', `wait-for ${L.results} 120`, 'wait 2', 'screenshot desktop-results', ''].join('\n');
}

function runDesktop(bingo, dir, cloudUrl) {
  fs.mkdirSync(path.join(dir, 'data'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'settings.json'), JSON.stringify({ cloud: cloudUrl }));
  fs.writeFileSync(path.join(dir, 'live.script'), desktopScript());
  const child = spawn(bingo, ['--headless', '--window', '1920x1080', '--clock', kClock, '--time-zone', 'UTC',
    '--script', path.join(dir, 'live.script'), '--screenshot-dir', path.join(dir, 'shots'),
    '--data-dir', path.join(dir, 'data'), '--settings', path.join(dir, 'settings.json')],
  { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const done = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  return { done, output: () => output, kill: () => child.exitCode === null && child.kill('SIGTERM') };
}

// The calls of each live round a log names ("Live call 4#7: 61"), in the order logged.
function liveCalls(lines) {
  const rounds = new Map();
  for (const line of lines) {
    const m = /Live call (\d+)#(\d+): (\d+)/.exec(line);
    if (!m) continue;
    if (!rounds.has(m[1])) rounds.set(m[1], []);
    const calls = rounds.get(m[1]);
    calls.push(Number(m[2]) === calls.length + 1 ? Number(m[3]) : -1);
  }
  return rounds;
}

async function liveRoomBesideDesktop({ cloud, shots, log, profile, work, options }) {
  const dir = fs.mkdtempSync(path.join(work || os.tmpdir(), 'live-'));
  const redis = await startRedis(dir);
  // The first count-down is long enough for the page and the desktop game to start and join.
  const live = await startCloud(options.cloud, cloud.webDir, path.join(dir, 'cloud'),
    ['--redis', redis.url, '--live-wait-ms', '60000', '--live-pace-ms', '500']);
  const bingo = options.bingo || path.join(path.dirname(options.cloud), 'bingo');
  const desktop = runDesktop(bingo, path.join(dir, 'desktop'), live.url);
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, devices.phone, live.url, shots, log);
    await g.waitFor(P.guest, 30);
    await g.tap(P.guest);
    await g.tap(P.nameField);
    await g.waitForTextEntry();
    await g.page.keyboard.type('Web Player');
    await g.waitForLabel(P.nameField + '/Text', (t) => t === 'Web Player');
    await g.tap(P.nameGo);
    await lobby(g, 'live-lobby');
    await g.tap(L.card);
    await g.waitForScene('LiveRoom', 30);
    await g.tap(L.cards2);
    await g.tap(L.join);
    await g.waitFor(L.countDown, 30);
    await sleep(1200);  // the table's entrance
    await g.shot('live-table');
    await g.waitForScene('GamePlay', 120);
    // Both players are seated in the round: the page counts two real players in the room.
    await g.waitForLabel(L.livePlayers, (t) => t === 'PLAYERS (2 LIVE)', 30);
    await sleep(4000);
    await g.shot('live-round');
    await g.waitFor(L.results, 120);
    await sleep(1200);  // the results' entrance
    await g.shot('live-results');
    const code = await desktop.done;
    if (code !== 0) throw new Error(`the desktop game ended with ${code}:\n${desktop.output().slice(-4000)}`);

    const web = liveCalls(g.messages);
    const desk = liveCalls(desktop.output().split('\n'));
    if (web.size !== 1) throw new Error(`the page heard ${web.size} live rounds`);
    const [round, calls] = [...web.entries()][0];
    if (calls.length !== 25 || calls.includes(-1)) throw new Error(`the page heard calls ${calls.join(',')}`);
    if (!desk.has(round) || desk.get(round).join(',') !== calls.join(',')) {
      throw new Error(`round ${round}: the page heard ${calls.join(',')}, the desktop ${(desk.get(round) || []).join(',')}`);
    }
    log(`   round ${round}: the page and the desktop game heard the same 25 calls (${calls.slice(0, 5).join(', ')}, ...)`);
    g.check();
  } finally {
    desktop.kill();
    await browser.close();
    await live.stop();
    await redis.stop();
  }
}

module.exports = { liveRoomBesideDesktop };
