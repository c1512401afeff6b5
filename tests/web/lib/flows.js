// What the browser tests play, one function per story.
'use strict';
const { launch } = require('./browser');
const { GamePage, sleep } = require('./game');
const { summary } = require('./figures');
const { devices } = require('./browser');

const P = {
  guest: 'Canvas/LoginPanel/GuestLoginBtn',
  nameField: 'Canvas/DisplayName/DisplayNamePanel/Card/NameField',
  nameGo: 'Canvas/DisplayName/DisplayNamePanel/Card/Go',
  candy: 'Canvas/Lobby/ThemeRooms/Candy',
  dailyOpen: 'Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn',
  dailyClaim: 'Canvas/RewardPopups/DailyBonusPanel/Card/ClaimBtn',
  cityTour: 'Canvas/Lobby/CityTourCard',
  pager: 'Canvas/CityTourPanel/Body/Pager',
  pagerContent: 'Canvas/CityTourPanel/Body/Pager/Content',
  cityClose: 'Canvas/CityTourPanel/Body/CloseBtn',
  cards2: 'Canvas/Main/CardHolder/Cards2',
  playAuto: 'Canvas/AutoDaubPanel/Card/PlayAutoBtn',
  back: 'Canvas/Main/BackBtn',
  level: 'Canvas/TopBar/Level/Value',
  gems: 'Canvas/TopBar/Gems/Value',
  tickets: 'Canvas/TopBar/Tickets/Value',
  noInternet: 'Canvas/NoInternet/NoInternetPopUp/Card/OfflineBtn',
  retry: 'Canvas/NoInternet/NoInternetPopUp/Card/RetryBtn',
  // After a round, in the order the results screen shows them; any of them may be skipped.
  afterRound: [
    'Canvas/SummaryPanel/Card/ContinueBtn',
    'Canvas/ChestOpenPromotion/Card/OpenBtn',
    'Canvas/OpenedChestPanel/Card/ContinueBtn',
    'Canvas/LeaderboardPanel/Card/Buttons/AddScore',
    'Canvas/LeaderboardPanel/Card/Buttons/Continue',
    'Canvas/LevelupScreen/Card/ContinueBtn',
  ],
};

// A round's balls come every few seconds; the tests run the game's clocks faster through it.
const kRoundSpeed = 8;

async function topBar(g) {
  return { level: await g.label(P.level), gems: await g.label(P.gems), tickets: await g.label(P.tickets) };
}

function playerIds(g) {
  return g.messages.map((m) => /^Backend login: (\S+)/.exec(m)).filter(Boolean).map((m) => m[1]);
}

async function waitForMessage(g, re, from, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const found = g.messages.slice(from).find((m) => re.test(m));
    if (found) return found;
    if (Date.now() > until) throw new Error(`${g.device.name}: the game never logged ${re}`);
    await sleep(100);
  }
}

async function waitForAudio(g) {
  const until = Date.now() + 15000;
  for (;;) {
    const a = (await g.state()).audio;
    if (a.state === 'running' && a.decoded > 0 && a.started > 0) return a;
    if (Date.now() > until) throw new Error(`no sound after the first touch: ${JSON.stringify(a)}`);
    await sleep(200);
  }
}

// What the page keeps in IndexedDB: the data folder's files, by path.
async function storedFiles(g) {
  return g.page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(new Error('cannot open the IndexedDB database /data'));
    open.onsuccess = () => {
      const db = open.result;
      const keys = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => { resolve(keys.result.map(String)); db.close(); };
      keys.onerror = () => reject(new Error('cannot read the stored files'));
    };
  }));
}

async function lobby(g, shot) {
  await g.waitForScene('RoomSelection', 30);
  await g.waitFor(P.candy);
  await sleep(1200);  // the lobby's entrance animation
  if (shot) await g.shot(shot);
}

// Cards chosen, auto-daub on, the round played through and every results screen continued, back
// to card selection. Shots are taken with the given prefix when it is set.
async function playRound(g, cardsPath, shot) {
  await g.waitForScene('CardSelection', 30);
  await g.waitSteady(cardsPath);
  if (shot) await g.shot(`${shot}-card-selection`);
  await g.tap(cardsPath);
  await g.waitSteady(P.playAuto);  // more than one card: the auto-daub question
  if (shot) await g.shot(`${shot}-auto-daub`);
  await g.tap(P.playAuto);
  const round = g.device.viewport.width / g.device.viewport.height <= 1.74 ? 'GamePlayTab' : 'GamePlay';
  await g.waitForScene(round, 30);
  await g.timeFactor(kRoundSpeed);
  await sleep(2500);
  if (shot) await g.shot(`${shot}-round`);
  await g.waitForScene('Summary', 180);
  await g.timeFactor(1);
  let shown = 0;
  const until = Date.now() + 90 * 1000;
  while (Date.now() < until) {
    const s = await g.state();
    if (s.scene === 'CardSelection') break;
    const next = await g.firstOf([...P.afterRound, P.noInternet], 2);
    if (!next) continue;
    await sleep(900);
    if (shot) await g.shot(`${shot}-results-${++shown}-${next.split('/')[1]}`);
    await g.tap(next);
    await sleep(600);
  }
  await g.waitForScene('CardSelection', 30);
  await g.waitFor(P.back);
}

async function wholeGame({ device, profile, cloud, shots, log, figures }) {
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, device, cloud.url, shots, log);
    // Start, guest login, the name (typed on the keyboard into the page's text field).
    await g.waitFor(P.guest, 30);
    await g.shot('01-start');
    await g.tap(P.guest);
    // Sound starts with the first touch, as browsers require: the music plays through Web Audio.
    const audio = await waitForAudio(g);
    log(`   audio: ${audio.state}, ${audio.decoded} of ${audio.clips} clips decoded, ${audio.started} sounds started`);
    await g.tap(P.nameField);
    await g.waitForTextEntry();
    await g.page.keyboard.type('Lucky Star');
    await g.waitForLabel(P.nameField + '/Text', (t) => t === 'Lucky Star');
    await g.page.keyboard.press('Backspace');
    await g.waitForLabel(P.nameField + '/Text', (t) => t === 'Lucky Sta');
    await g.page.keyboard.type('r');
    await g.shot('02-name');
    await g.tap(P.nameGo);
    await lobby(g, '03-lobby');
    const ids = playerIds(g);
    if (ids.length !== 1) throw new Error(`expected one cloud login, saw ${JSON.stringify(ids)}`);
    if (await g.rect(P.noInternet)) throw new Error('the lobby says there is no internet while the cloud is up');

    // The daily bonus.
    await g.tap(P.dailyOpen);
    await g.waitFor(P.dailyClaim);
    await sleep(800);
    await g.shot('04-daily-bonus');
    await g.tap(P.dailyClaim);
    await sleep(2500);

    // The city pager follows a swipe of one finger, one page at a time.
    await g.tap(P.cityTour);
    await g.waitFor(P.pager);
    await sleep(1000);
    const view = await g.rect(P.pager);
    const before = await g.rect(P.pagerContent);
    await g.swipe({ x: view.x + view.w * 0.8, y: view.y + view.h / 2 }, { x: view.x + view.w * 0.2, y: view.y + view.h / 2 });
    await sleep(1200);
    const after = await g.rect(P.pagerContent);
    const moved = before.x - after.x;
    if (Math.abs(moved - view.w) > view.w * 0.05) {
      throw new Error(`the swipe moved the pager by ${moved.toFixed(0)} px, not one page of ${view.w.toFixed(0)} px`);
    }
    await g.shot('05-city-pager-swiped');
    await g.tap(P.cityClose);
    await sleep(800);

    // A theme-room round with two cards and auto-daub, the results, the leaderboard, back to the lobby.
    const soundsBefore = (await g.state()).audio.started;
    await g.tap(P.candy);
    await playRound(g, P.cards2, '06');
    // Every called ball is spoken, and daubs and bingos have their sounds.
    const sounds = (await g.state()).audio.started - soundsBefore;
    log(`   the round started ${sounds} sounds`);
    if (sounds < 25) throw new Error(`only ${sounds} sounds played in a round of 25 balls`);
    await g.shot('07-card-selection-again');
    await g.tap(P.back);
    await lobby(g, '08-lobby-again');
    const played = await topBar(g);
    log(`   after the round: level ${played.level}, ${played.gems} gems, ${played.tickets} tickets`);
    g.check();

    // A reload finds the same account, level and gems (the page keeps them in IndexedDB).
    await sleep(1500);  // the last save's copy to IndexedDB
    const files = await storedFiles(g);
    for (const f of ['/data/prefs.json', '/data/device-id', '/data/ybplayer.dat']) {
      if (!files.includes(f)) throw new Error(`IndexedDB holds ${JSON.stringify(files)}, not ${f}`);
    }
    if (files.some((f) => f.endsWith('.tmp'))) throw new Error(`a half-written file was stored: ${files}`);
    const t0 = Date.now();
    await g.page.reload({ waitUntil: 'load' });
    await g.waitFor(P.guest, 30);
    const loginShown = Date.now() - t0;
    const st = await g.state();
    const tapAt = Date.now();
    await g.tap(P.guest);
    await lobby(g, null);
    (figures.startup = figures.startup || {})[device.name] = {
      firstFrame: Math.round(st.firstFrameAt), loginShown, lobbyAfterTap: Date.now() - tapAt - 1200,
    };
    await g.shot('09-lobby-after-reload');
    const reloaded = await topBar(g);
    const idsNow = playerIds(g);
    if (idsNow[idsNow.length - 1] !== ids[0]) throw new Error(`after the reload the account is ${idsNow.pop()}, was ${ids[0]}`);
    for (const k of ['level', 'gems', 'tickets']) {
      if (reloaded[k] !== played[k]) throw new Error(`after the reload ${k} is ${reloaded[k]}, was ${played[k]}`);
    }

    // The cloud goes away: the game goes on offline; when it is back, the game syncs again.
    await cloud.stop();
    g.allowed.push(/ERR_CONNECTION_REFUSED|Failed to load resource/);
    await g.tap(P.candy);
    await playRound(g, P.cards2, '10-offline');
    const offline = await (async () => { await g.tap(P.back); await lobby(g, '11-lobby-offline'); return topBar(g); })();
    log(`   offline round: level ${offline.level}, ${offline.gems} gems, ${offline.tickets} tickets`);
    if (offline.tickets === played.tickets && offline.gems === played.gems && offline.level === played.level) {
      throw new Error('the offline round changed nothing in the top bar');
    }
    const mark = g.messages.length;
    await cloud.start();
    g.allowed.pop();
    // The game's "no internet" pop-up offers to try again; now the cloud answers.
    if (await g.rect(P.retry)) {
      await g.tap(P.retry);
      const until = Date.now() + 20000;
      while (await g.rect(P.retry)) {
        if (Date.now() > until) throw new Error('the no-internet pop-up stays although the cloud is back');
        await sleep(200);
      }
    }
    await g.tap(P.candy);
    await playRound(g, P.cards2, null);
    await waitForMessage(g, /Successfully updated --user data--/, mark, 30);
    await g.tap(P.back);
    await lobby(g, '12-lobby-synced');
    g.check();
  } finally {
    await browser.close();
    await cloud.start().catch(() => {});  // the next story needs it, whatever happened here
  }
}

async function portrait({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const device = { ...devices.phone, name: 'phone-portrait',
      viewport: { ...devices.phone.viewport, width: 390, height: 844, isLandscape: false } };
    const g = await GamePage.open(browser, device, cloud.url, shots, log);
    await g.page.waitForFunction(() => window.bingoTest && window.bingoTest.state().scene !== '', { timeout: 30000 });
    const shown = await g.page.evaluate(() => {
      const turn = document.getElementById('turn');
      const r = turn.getBoundingClientRect();
      return { display: getComputedStyle(turn).display, w: r.width, h: r.height, text: turn.innerText };
    });
    if (shown.display === 'none' || shown.w < 390 || shown.h < 844) throw new Error(`no full-page portrait overlay: ${JSON.stringify(shown)}`);
    if (!/Turn your device/.test(shown.text)) throw new Error(`the overlay says "${shown.text}"`);
    await g.shot('portrait');
    // Turned to landscape, the overlay goes and the game fills the screen.
    await g.page.setViewport(devices.phone.viewport);
    await g.waitFor(P.guest, 30);
    const gone = await g.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    if (gone !== 'none') throw new Error('the portrait overlay stays in landscape');
    const s = await g.state();
    // At most two canvas pixels to a CSS pixel (the phone has three).
    if (s.width !== 844 * 2 || s.height !== 390 * 2) throw new Error(`the canvas is ${s.width}x${s.height} in landscape`);
    await g.shot('portrait-turned');
    g.check();
  } finally {
    await browser.close();
  }
}

// A desktop browser: no touch, the mouse and the keyboard.
async function mouseAndKeys({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const device = { name: 'desktop', viewport: { width: 1280, height: 720, deviceScaleFactor: 1 },
      userAgent: undefined };
    const g = await GamePage.open(browser, device, cloud.url, shots, log);
    const r = await g.waitSteady(P.guest, 30);
    await g.page.mouse.click(r.x + r.w / 2, r.y + r.h / 2);
    const f = await g.waitSteady(P.nameField);
    await g.page.mouse.click(f.x + f.w / 2, f.y + f.h / 2);
    await g.waitForTextEntry();
    await g.page.keyboard.type('Mouse Player');
    await g.waitForLabel(P.nameField + '/Text', (t) => t === 'Mouse Player');
    // Enter in the name field presses Go.
    await g.page.keyboard.press('Enter');
    await lobby(g, 'lobby');

    // Without a share sheet (a desktop browser) the invitation goes to the clipboard, with a notice.
    await browser.defaultBrowserContext().overridePermissions(new URL(cloud.url).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const click = async (p) => {
      const b = await g.waitSteady(p);
      await g.page.mouse.click(b.x + b.w / 2, b.y + b.h / 2);
    };
    await click('Canvas/Lobby/ShareBtn');
    await click('Canvas/SharePanel/Card/ShareBtn');
    await g.page.waitForFunction(() => document.getElementById('notice').classList.contains('shown'), { timeout: 5000 });
    const notice = await g.page.$eval('#notice', (n) => n.textContent);
    const copied = await g.page.evaluate(() => navigator.clipboard.readText());
    await g.shot('shared');
    if (notice !== 'Copied to the clipboard') throw new Error(`the share notice says "${notice}"`);
    const subject = await g.label('Canvas/SharePanel/Card/SubjectText');
    if (!subject || !copied.startsWith(subject)) throw new Error(`the clipboard holds "${copied}", not the invitation "${subject}"`);
    g.check();
  } finally {
    await browser.close();
  }
}

async function eightCards({ cloud, shots, log, figures, profile }) {
  const browser = await launch(profile);
  try {
    const device = devices.phone;
    const g = await GamePage.open(browser, device, cloud.url + '?scene=GamePlay&cards=8', shots, log);
    await g.waitForScene('GamePlay', 30);
    await sleep(9000);  // balls called, cards daubed
    await g.shot('eight-cards');
    const s = await g.state();
    const frames = s.frameMillis.slice(-180);
    figures.frames = { ...summary(frames), drawOps: s.drawOps };
    const metrics = await g.page.metrics();
    figures.memory = { wasmBytes: s.wasmBytes, heapInUse: s.heapInUse, jsHeapUsed: metrics.JSHeapUsedSize };
    g.check();
  } finally {
    await browser.close();
  }
}

module.exports = { wholeGame, portrait, mouseAndKeys, eightCards, P, lobby, playRound, topBar, waitForMessage, playerIds };
