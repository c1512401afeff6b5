// The browser game as a phone web app: typing on an Android keyboard, one tab per profile, a
// reload in the middle of a round, offline starts from the service worker, a new release, the
// portrait overlay, the screen reader's view, and the figures of a phone's network and CPU.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, devices, phones } = require('./browser');
const { GamePage, sleep } = require('./game');
const { siteFiles } = require('./figures');
const { P, lobby, playRound, topBar, waitForMessage } = require('./flows');

// The lobby's other doors, for the walk through every screen.
const L = {
  profileClose: 'Canvas/ProfilePanel/Card/CloseBtn',
  shopClose: 'Canvas/ShopPanel/Card/CloseBtn',
  settings: 'Canvas/TopBar/SettingsBtn',
  settingsClose: 'Canvas/SettingsPanel/Card/CloseBtn',
  share: 'Canvas/Lobby/ShareBtn',
  shareClose: 'Canvas/SharePanel/Card/CloseBtn',
  collectionOpen: 'Canvas/CityTourPanel/Body/CollectionBtn',
  collectionClose: 'Canvas/CollectionPanel/Card/CloseBtn',
  liveCard: 'Canvas/Lobby/LiveRoomCard',
  hourlyOpen: 'Canvas/Lobby/HourlyBonus/Badge/OpenToClaimBtn',
  hourlyCollect: 'Canvas/RewardPopups/HourlyBonusPanel/Card/CollectBtn',
  offerOpen: 'Canvas/Lobby/PowerupOffer/OfferBtn',
  offerClose: 'Canvas/RewardPopups/OfferPanel/Card/CloseBtn',
  shopFailureOk: 'Canvas/ShopPanel/Card/FailurePanel/Box/OkBtn',
  storeCancel: 'PurchaseDialogCanvas/PurchaseDialog/Card/CancelBtn',
  shopWaitingClose: 'Canvas/ShopPanel/Card/WaitingPanel/Box/CloseBtn',
  board: 'Canvas/BoardBtn',
  boardPanel: 'Canvas/AllNumberPanel/Grid',
  latestBingo: 'Canvas/OnlinePlayers/OnlinePanel/LatestBingos/BingoEntry',
  ballsLeft: 'Canvas/OnlinePlayers/BallsLeft/BallLeftText',
  roundSettings: 'Canvas/SettingsBtn',
  roundSettingsClose: 'Canvas/SettingsPanel/Card/CloseBtn',
};

// Start, guest login and a name typed on the keyboard, to the lobby.
async function startAsGuest(g, name, shot) {
  await g.waitFor(P.guest, 30);
  await g.tap(P.guest);
  await g.tap(P.nameField);
  await g.waitForTextEntry();
  await g.page.keyboard.type(name);
  await g.waitForLabel(P.nameField + '/Text', (t) => t === name);
  await g.tap(P.nameGo);
  await lobby(g, shot);
}

async function elsewhereShown(g) {
  return g.page.evaluate(() => document.getElementById('elsewhere').classList.contains('shown'));
}

async function tapElement(g, selector) {
  const r = await g.page.$eval(selector, (e) => {
    const b = e.getBoundingClientRect();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  });
  await g.page.touchscreen.tap(r.x, r.y);
}

// The cloud's copy of a player, asked the way the game asks it (by the device id it keeps).
async function cloudUserData(g, cloud) {
  const deviceId = await g.page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(new Error('no IndexedDB /data'));
    open.onsuccess = () => {
      const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/device-id');
      get.onsuccess = () => resolve(new TextDecoder().decode(get.result.contents));
      get.onerror = () => reject(new Error('no device id stored'));
    };
  }));
  const call = async (name, body, ticket) => {
    const headers = { 'Content-Type': 'application/json' };
    if (ticket) headers.Authorization = 'Bearer ' + ticket;
    const r = await fetch(new URL('v1/' + name, cloud.url), { method: 'POST', headers, body: JSON.stringify(body) });
    if (!r.ok) throw new Error(`${name}: ${r.status} ${await r.text()}`);
    return r.json();
  };
  const login = await call('LoginWithDeviceId', { deviceId: deviceId.trim(), createAccount: false });
  const data = await call('GetUserData', {}, login.sessionTicket);
  return Object.fromEntries(data.data.map((e) => [e.key, e.value]));
}

// An Android keyboard composes a word and commits it; the game gets the committed word once, and
// the keyboard's done key presses Go.
async function compositionTyping({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, phones.wide, cloud.url, shots, log);
    await g.waitFor(P.guest, 30);
    await g.tap(P.guest);
    await g.tap(P.nameField);
    await g.waitForTextEntry();
    const cdp = await g.page.createCDPSession();
    for (const word of ['Lucky', 'Star']) {
      for (let i = 1; i <= word.length; ++i) {
        const step = word.slice(0, i);
        await cdp.send('Input.imeSetComposition', { text: step, selectionStart: i, selectionEnd: i });
        await sleep(40);
      }
      await cdp.send('Input.insertText', { text: word });
      await sleep(60);
      if (word === 'Lucky') await g.page.keyboard.type(' ');
    }
    await g.waitForLabel(P.nameField + '/Text', (t) => t === 'Lucky Star', 5);
    // A word being composed and taken back: nothing reaches the game.
    await cdp.send('Input.imeSetComposition', { text: 'xy', selectionStart: 2, selectionEnd: 2 });
    await cdp.send('Input.imeSetComposition', { text: '', selectionStart: 0, selectionEnd: 0 });
    await sleep(200);
    const name = await g.label(P.nameField + '/Text');
    if (name !== 'Lucky Star') throw new Error(`a cancelled composition changed the name to "${name}"`);
    await g.shot('composed-name');
    await g.page.keyboard.press('Enter');  // the keyboard's done key
    await lobby(g, 'composed-lobby');
    g.check();
  } finally {
    await browser.close();
  }
}

// Two tabs of one profile: the second waits behind "The game is open in another tab"; moving the
// game there stops the first one after it saved, and the second starts with everything it had.
async function twoTabs({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const device = devices.phone;
    const a = await GamePage.open(browser, { ...device, name: 'tab-a' }, cloud.url, shots, log);
    await startAsGuest(a, 'Two Tabs', null);
    await a.tap(P.dailyOpen);
    await a.waitFor(P.dailyClaim);
    await sleep(800);
    await a.tap(P.dailyClaim);
    await sleep(2500);
    const inA = await topBar(a);
    log(`   tab A: ${inA.gems} gems, ${inA.tickets} tickets`);

    const b = await GamePage.open(browser, { ...device, name: 'tab-b' }, cloud.url, shots, log);
    await b.page.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'), { timeout: 20000 });
    const held = await b.page.$eval('#elsewhere', (e) => e.innerText);
    if (!/The game is open in another tab/.test(held)) throw new Error(`the held tab says "${held}"`);
    if ((await b.state()).scene) throw new Error('the held tab started a game of its own');
    await b.shot('held');

    await tapElement(b, '#play-here');
    // Tab A is in the background now (no animation frames): asked on a timer.
    await a.page.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'),
      { timeout: 20000, polling: 200 });
    await b.waitFor(P.guest, 30);
    await b.tap(P.guest);
    await lobby(b, 'moved-here');
    const inB = await topBar(b);
    for (const k of ['level', 'gems', 'tickets']) {
      if (inB[k] !== inA[k]) throw new Error(`moved to tab B, ${k} is ${inB[k]}, was ${inA[k]} in tab A`);
    }
    // The tab that gave the game up plays no more: its buttons are behind the screen, its game stopped.
    await a.page.bringToFront();
    await sleep(500);
    const stateA = await a.state();
    if (!stateA.stopped) throw new Error('tab A still plays');
    const drawsBefore = stateA.draws;
    await a.page.touchscreen.tap(device.viewport.width / 2, device.viewport.height / 2);
    await sleep(1000);
    if ((await a.state()).draws !== drawsBefore) throw new Error('the stopped tab still draws frames');
    await a.shot('gave-up');
    a.check();
    b.check();
  } finally {
    await browser.close();
  }
}

// The round's tickets leave when it starts: a reload in the middle of it does not hand them back.
async function reloadMidRound({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, phones.small, cloud.url, shots, log);
    await startAsGuest(g, 'Mid Round', null);
    const before = await topBar(g);
    await g.tap(P.candy);
    await g.waitForScene('CardSelection', 30);
    await g.tap(P.cards2);
    await g.tap(P.playAuto);
    await g.waitForScene('GamePlay', 30);
    await sleep(3000);
    await g.shot('mid-round');
    await sleep(1500);  // the charge's copy to IndexedDB
    await g.page.reload({ waitUntil: 'load' });
    await g.waitFor(P.guest, 30);
    await g.tap(P.guest);
    await lobby(g, 'after-mid-round-reload');
    const after = await topBar(g);
    log(`   tickets: ${before.tickets} before the round, ${after.tickets} after a reload in it`);
    // Two cards and the auto-daub card.
    if (Number(before.tickets) - Number(after.tickets) !== 3) {
      throw new Error(`a reload mid-round left ${after.tickets} tickets of ${before.tickets}; the round costs 3`);
    }
    g.check();
  } finally {
    await browser.close();
  }
}

// The service worker starts the game with the cloud away; the round played then reaches the
// cloud at the next login once it is back.
async function offlineStart({ cloud, shots, log, profile, figures }) {
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, devices.phone, cloud.url, shots, log);
    await startAsGuest(g, 'Offline Start', null);
    await g.page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
    const online = await topBar(g);
    await sleep(2500);  // what the name changed is saved and copied to IndexedDB
    await cloud.stop();
    g.allowed.push(/ERR_CONNECTION_REFUSED|Failed to load resource|ERR_FAILED/);
    try {
      await g.page.reload({ waitUntil: 'load' });
      await g.waitFor(P.guest, 30);
      await g.shot('offline-start');
      await g.tap(P.guest);
      await lobby(g, null);
      // The lobby finds no cloud and offers to play offline.
      if (await g.firstOf([P.noInternet], 15)) {
        await g.tap(P.noInternet);
        await g.tap('Canvas/NoInternet/OfflineWarning/Card/ConfirmBtn');
      }
      await sleep(800);
      await g.shot('offline-start-lobby');
      await g.tap(P.candy);
      await playRound(g, P.cards2, null);
      await g.tap(P.back);
      await lobby(g, 'offline-lobby');
    } finally {
      await cloud.start();
      g.allowed.pop();
    }
    const offline = await topBar(g);
    log(`   online ${online.tickets} tickets, ${online.gems} gems; after an offline round ${offline.tickets}, ${offline.gems}`);
    const mark = g.messages.length;
    await g.page.reload({ waitUntil: 'load' });
    await g.waitFor(P.guest, 30);
    await g.tap(P.guest);
    await lobby(g, null);
    await waitForMessage(g, /Successfully updated --user data--/, mark, 30);
    const kept = await cloudUserData(g, cloud);
    if (kept.nTickets !== String(offline.tickets) || kept.nGems !== String(offline.gems)) {
      throw new Error(`the cloud holds ${kept.nTickets} tickets and ${kept.nGems} gems, the device ${offline.tickets} and ${offline.gems}`);
    }
    g.check();
  } finally {
    await browser.close();
  }
}

// A new release of the site: the open tab is told to reload, and the cache holds the new release only.
async function newRelease({ cloud, shots, log, profile, work }) {
  const folder = path.join(work, 'release');
  fs.cpSync(cloud.webDir, folder, { recursive: true });
  const original = cloud.webDir;
  await cloud.stop();
  await cloud.start(folder);
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, devices.phone, cloud.url, shots, log);
    await g.waitFor(P.guest, 30);
    await g.page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
    const first = (await g.state()).release;

    // Release two: the page's script changed, so its name and the release do.
    const site = siteFiles(folder);
    const oldName = site.files['bingo-page.js'];
    const script = fs.readFileSync(path.join(folder, oldName), 'utf8') + '\n// release two\n';
    const newName = oldName.replace(/\.[0-9a-f]{10}\.js$/, '.2222222222.js');
    fs.writeFileSync(path.join(folder, newName), script);
    for (const f of [oldName, oldName + '.gz', oldName + '.br']) fs.rmSync(path.join(folder, f), { force: true });
    const second = 'r2' + first.slice(2);
    for (const f of ['index.html', 'sw.js']) {
      const file = path.join(folder, f);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(oldName).join(newName).split(first).join(second));
      for (const z of ['.gz', '.br']) fs.rmSync(file + z, { force: true });
    }
    await g.page.evaluate(() => window.bingoWorker.update());
    await g.page.waitForFunction(() => document.getElementById('update').classList.contains('shown'), { timeout: 30000 });
    await g.shot('new-release');
    let caches = [];
    for (const until = Date.now() + 5000; Date.now() < until; await sleep(200)) {
      caches = await g.page.evaluate(() => caches.keys());
      if (caches.length === 1) break;
    }
    if (caches.length !== 1 || caches[0] !== 'bingo-' + second) throw new Error(`the caches are ${JSON.stringify(caches)}`);
    await tapElement(g, '#reload');
    await g.page.waitForNavigation({ waitUntil: 'load' });
    await g.waitFor(P.guest, 30);
    const now = (await g.state()).release;
    if (now !== second) throw new Error(`after the reload the page is release ${now}, not ${second}`);
    log(`   release ${first} replaced by ${second}`);
    g.check();
  } finally {
    await browser.close();
    await cloud.stop();
    await cloud.start(original);
  }
}

// Under the portrait overlay the round calls no ball; back in landscape it goes on.
async function portraitPause({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, devices.phone, cloud.url + '?scene=GamePlay&cards=1', shots, log);
    await g.waitForScene('GamePlay', 30);
    await sleep(1000);
    const found = (await g.tree()).find((n) => n.label && n.label.endsWith('/LatestCall/Face/Number'));
    if (!found) throw new Error('the round shows no latest call');
    const call = found.label;
    await g.timeFactor(8);
    await g.waitForLabel(call, (t) => t !== '', 30);
    await g.page.setViewport({ ...devices.phone.viewport, width: 390, height: 844, isLandscape: false });
    await sleep(500);
    const under = await g.label(call);
    await sleep(5000);  // forty seconds of the round's clock
    const still = await g.label(call);
    if (still !== under) throw new Error(`balls were called under the overlay: ${under} then ${still}`);
    await g.page.setViewport(devices.phone.viewport);
    await g.waitForLabel(call, (t) => t !== still, 20);
    log(`   call ${under} held under the overlay; the round went on when turned back`);
    g.check();
  } finally {
    await browser.close();
  }
}

// The sounds come after the first frame, in a pack of their own: held back here, the round plays
// silently (every clip it asks for is skipped, nothing fails), and once the pack is let through
// the clips decode and the next calls are heard. A pack that does not match its index leaves the
// game silent, with no error.
async function soundsAfterFirstFrame({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const held = [];
    let spoil = true;
    const prepare = async (page) => {
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        if (!/\/sounds\.[0-9a-f]+\.data$/.test(new URL(r.url()).pathname)) return r.continue();
        if (spoil) return r.respond({ status: 200, contentType: 'application/octet-stream', body: Buffer.from('OggS') });
        held.push(r);
        return undefined;
      });
    };
    const audio = async (g) => (await g.state()).audio;
    // No service worker here (offline=0): every visit asks the network, where the pack is held.
    const round = (cards) => `${cloud.url}?scene=GamePlay&cards=${cards}&offline=0`;
    const g = await GamePage.open(browser, devices.phone, round(1), shots, log, prepare);
    await g.waitForScene('GamePlay', 30);
    let call = null;
    for (const until = Date.now() + 10000; !call && Date.now() < until; await sleep(200)) {
      call = (await g.tree()).find((n) => n.label && n.label.endsWith('/LatestCall/Face/Number'));
    }
    if (!call) throw new Error('the round shows no latest call');
    const face = await g.rect(call.label.replace(/\/Number$/, ''));
    const touch = () => g.page.touchscreen.tap(face.x + face.w / 2, face.y + face.h / 2);
    const calls = async (n) => {
      const seen = new Set();
      for (const until = Date.now() + 30000; seen.size < n && Date.now() < until; await sleep(100)) {
        const t = await g.label(call.label);
        if (t) seen.add(t);
      }
      if (seen.size < n) throw new Error(`only ${seen.size} balls were called in ${n === 1 ? 'the' : 'a'} silent round`);
      return seen.size;
    };

    // A pack that is not this release's: the game stays silent and says so, without an error.
    await g.page.waitForFunction(() => window.bingoTest.state().audio.pack === 'failed', { timeout: 30000 });
    await touch();
    await g.timeFactor(8);
    await calls(2);
    const spoilt = await audio(g);
    if (spoilt.started !== 0 || spoilt.decoded !== 0) throw new Error(`a spoilt pack played: ${JSON.stringify(spoilt)}`);
    if (!g.messages.some((m) => /the sound pack does not hold/.test(m))) throw new Error('the spoilt pack was not reported');
    g.check();

    // The pack held back: the round plays silently, every clip it asks for skipped.
    spoil = false;
    await g.page.goto(GamePage.pinned(round(2)), { waitUntil: 'load' });
    await g.waitForScene('GamePlay', 30);
    await g.page.waitForFunction(() => window.bingoTest.state().firstFrameAt > 0, { timeout: 30000 });
    for (const until = Date.now() + 10000; !held.length && Date.now() < until;) await sleep(100);
    if (held.length !== 1) throw new Error(`the page asked for the sound pack ${held.length} times after its first frame`);
    await touch();
    await g.timeFactor(8);
    const called = await calls(4);
    const silent = await audio(g);
    log(`   before the pack: ${JSON.stringify(silent)} while ${called} balls were called`);
    if (silent.pack !== 'waiting') throw new Error(`the pack reads as ${silent.pack} while it is held back`);
    if (silent.state !== 'running') throw new Error(`sound is ${silent.state} after the first touch`);
    if (silent.clips < 10 || silent.waiting !== silent.clips) {
      throw new Error(`the game should know its clips and wait for all of them: ${JSON.stringify(silent)}`);
    }
    if (silent.started !== 0) throw new Error(`${silent.started} sounds started with no sound pack`);
    g.check();

    // Let through: the clips decode and the next calls are heard.
    held[0].continue();
    let heard = null;
    for (const until = Date.now() + 30000; Date.now() < until; await sleep(200)) {
      const a = await audio(g);
      if (a.pack === 'arrived' && a.decoded === a.clips && a.started > 0) {
        heard = a;
        break;
      }
    }
    if (!heard) throw new Error(`no sound after the pack arrived: ${JSON.stringify(await audio(g))}`);
    log(`   after the pack: ${JSON.stringify(heard)}`);
    const timing = await g.page.evaluate(() => {
      const entry = performance.getEntriesByType('resource').find((e) => /\/sounds\.[0-9a-f]+\.data$/.test(e.name));
      return { asked: entry ? entry.startTime : -1, firstFrame: window.bingoTest.state().firstFrameAt };
    });
    if (!(timing.asked >= timing.firstFrame)) {
      throw new Error(`the sound pack was asked for at ${timing.asked} ms, before the first frame at ${timing.firstFrame} ms`);
    }
    g.check();
  } finally {
    await browser.close();
  }
}

// An eight-card round draws most frames only where they changed; each such frame, drawn whole
// aside by the page, must look the same, daubs and their bursts included.
async function partialFrames({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, devices.phone, cloud.url + '?scene=GamePlay&cards=8&offline=0', shots, log);
    await g.waitForScene('GamePlay', 30);
    await g.page.waitForFunction(() => window.bingoTest.state().firstFrameAt > 0, { timeout: 30000 });
    await g.page.evaluate(() => window.bingoTest.checkFrames(true));
    await g.timeFactor(8);
    const cells = (await g.tree()).filter((n) => n.button && /\/Cell$/.test(n.button)).slice(0, 12);
    let s = null;
    for (let k = 0, until = Date.now() + 60000; Date.now() < until; ++k) {
      // Taps on cells: daubs, wrong marks and their bursts are drawn in parts too.
      const cell = cells[k % Math.max(1, cells.length)];
      if (cell) {
        const r = await g.rect(cell.button);
        if (r && r.w > 0) await g.page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
      }
      await sleep(250);
      s = await g.state();
      if (s.frameChecks.frames >= 120) break;
    }
    await g.page.evaluate(() => window.bingoTest.checkFrames(false));
    const c = s.frameChecks;
    log(`   ${s.framesDrawn} frames drawn, ${s.partialFrames} of them in parts; ${c.frames} compared with the whole ` +
        `frame, ${c.differing} differed (the most pixels off in one frame: ${c.worstPixels}` +
        `${c.where ? ', the last at ' + c.where : ''})`);
    if (c.frames < 30) throw new Error(`only ${c.frames} frames were drawn in parts`);
    if (c.differing !== 0) throw new Error(`${c.differing} frames drawn in parts differ from the whole frame`);
    await g.shot('eight-cards-in-parts');
    g.check();
  } finally {
    await browser.close();
  }
}

// What a screen reader gets, read from Chromium's accessibility tree: the buttons by their labels,
// a button pressed through it, and a call announced in the polite live region.
async function screenReader({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const g = await GamePage.open(browser, devices.phone, cloud.url, shots, log);
    await g.waitFor(P.guest, 30);
    await sleep(1000);
    const cdp = await g.page.createCDPSession();
    const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes.filter((n) => !n.ignored);
    const named = (nodes, role) => nodes.filter((n) => n.role && n.role.value === role).map((n) => n.name && n.name.value);
    const buttons = named(await tree(), 'button');
    log(`   start screen buttons: ${JSON.stringify(buttons)}`);
    if (!buttons.includes('Play as Guest')) throw new Error(`no "Play as Guest" button in ${JSON.stringify(buttons)}`);
    if (buttons.some((b) => !b)) throw new Error('a button without a name');
    // Pressed through the screen reader (a click on the element, no finger).
    await g.page.evaluate(() => {
      const b = [...document.querySelectorAll('#screen button')].find((e) => e.textContent === 'Play as Guest');
      b.click();
    });
    await g.waitFor(P.nameField, 20);
    let names = [];
    for (const until = Date.now() + 5000; Date.now() < until; await sleep(200)) {
      names = named(await tree(), 'button');
      if (names.includes('Go')) break;
    }
    if (!names.includes('Go')) throw new Error(`the name pop-up's buttons are ${JSON.stringify(names)}`);
    if (names.includes('Play as Guest')) throw new Error('a button under the pop-up is still offered');

    await g.page.goto(GamePage.pinned(cloud.url + '?scene=GamePlay&cards=2'), { waitUntil: 'load' });
    await g.waitForScene('GamePlay', 30);
    await g.timeFactor(8);
    await g.page.waitForFunction(() => /[BINGO] \d+/.test(document.getElementById('announce').textContent), { timeout: 30000 });
    const nodes = await tree();
    const byId = Object.fromEntries(nodes.map((n) => [n.nodeId, n]));
    const textOf = (n) => [n.name ? n.name.value : '', ...(n.childIds || []).map((id) => (byId[id] ? textOf(byId[id]) : ''))].join(' ');
    const live = nodes.find((n) => (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite') &&
      /[BINGO] \d+/.test(textOf(n)));
    const said = await g.page.$eval('#announce', (e) => e.textContent);
    if (!live) throw new Error(`no polite live region announces the call (it holds "${said}")`);
    if (!/to go/.test(said)) throw new Error(`the announcement "${said}" does not say how many to go`);
    log(`   announced: "${said}"`);

    // The keyboard's focus on a card's cell: the accessibility tree's focus is that cell, named by
    // its letter, number and state. A called number pressed through the screen reader is daubed,
    // and says so when the focus comes to it.
    // A new round of one card, its whole call list ahead, at the round's own pace while keys walk.
    await g.page.goto(GamePage.pinned(cloud.url + '?scene=GamePlay&cards=1'), { waitUntil: 'load' });
    await g.waitForScene('GamePlay', 30);
    await g.page.waitForFunction(() => document.querySelectorAll('#screen button').length > 20, { timeout: 30000 });
    const cellName = /^([BINGO]) (\d+)(, .*)?$/;
    // The page itself counts as focused too; the node that holds the focus is the one inside it.
    const focusedNode = (ns) => ns.filter((n) => (n.properties || []).some((p) => p.name === 'focused' && p.value.value === true))
      .filter((n) => !(n.role && n.role.value === 'RootWebArea')).pop();
    const focusedName = async () => {
      const n = focusedNode(await tree());
      return n && n.role && n.role.value === 'button' && n.name ? n.name.value : '';
    };
    const tabTo = async (wanted, what) => {
      const seen = [];
      for (let i = 0; i < 80; ++i) {
        await g.page.keyboard.press('Tab');
        let name = '';
        for (const until = Date.now() + 3000; Date.now() < until; await sleep(50)) {
          name = await focusedName();
          if (name && name !== seen[seen.length - 1]) break;
        }
        seen.push(name);
        if (wanted(name)) return name;
      }
      throw new Error(`Tab never brought the focus to ${what}; it went through ${JSON.stringify(seen)}`);
    };
    const first = await tabTo((n) => cellName.test(n), 'a cell');
    const [, letter, number] = cellName.exec(first);
    if ('BINGO'[Math.floor((Number(number) - 1) / 15)] !== letter) throw new Error(`the cell "${first}" has the wrong letter`);
    log(`   the keyboard's focus on a cell reads "${first}"`);

    // Calls as the live region says them, until one is on the card and not daubed yet.
    const cells = async () => named(await tree(), 'button').filter((n) => n && cellName.test(n));
    const calls = new Set();
    let target = null;
    await g.timeFactor(2);
    for (const until = Date.now() + 60000; !target && Date.now() < until; await sleep(100)) {
      const m = /([BINGO]) (\d+)/.exec(await g.page.$eval('#announce', (e) => e.textContent));
      if (m) calls.add(`${m[1]} ${m[2]}`);
      target = (await cells()).find((n) => calls.has(n.split(',')[0]) && !/, (daubed|wrong daub)$/.test(n));
    }
    await g.timeFactor(1);
    if (!target) throw new Error(`none of the calls ${JSON.stringify([...calls])} is on a card`);
    await g.page.evaluate((name) => {
      const b = [...document.querySelectorAll('#screen button')].find((e) => e.textContent === name);
      b.click();
    }, target);
    const daubed = `${target.split(',')[0]}, daubed`;
    for (const until = Date.now() + 10000; !(await cells()).includes(daubed); await sleep(100)) {
      if (Date.now() > until) throw new Error(`"${target}" pressed through the screen reader is not "${daubed}"`);
    }
    await tabTo((n) => n === daubed, `"${daubed}"`);
    log(`   pressed "${target}" through the screen reader; the focus on it reads "${daubed}"`);
    g.check();
  } finally {
    await browser.close();
  }
}

// The device's clock and zone pinned by the address: the game reads the given instant, running
// on with the page (and faster with the tests' time factor), in the given zone.
async function pinnedClock({ cloud, shots, log, profile }) {
  const browser = await launch(profile);
  try {
    const at = Date.parse('2027-03-10T14:00:00Z');
    const zones = [['Asia/Tokyo', 9 * 3600], ['America/New_York', -5 * 3600], ['UTC', 0]];
    for (const [zone, offset] of zones) {
      const g = await GamePage.open(browser, { ...devices.phone, name: 'clock-' + zone.replace('/', '-') },
        cloud.url + '?tz=' + encodeURIComponent(zone), shots, log);
      await g.waitFor(P.guest, 30);
      const s = await g.state();
      if (s.localOffsetSeconds !== offset) throw new Error(`in ${zone} the game's offset is ${s.localOffsetSeconds} s, not ${offset}`);
      if (s.clockUtcMs < at || s.clockUtcMs > at + 120000) {
        throw new Error(`the game's clock reads ${new Date(s.clockUtcMs).toISOString()}, not the pinned instant`);
      }
      await g.timeFactor(8);
      const real0 = Date.now();
      await sleep(2000);
      const later = (await g.state()).clockUtcMs;
      await g.timeFactor(1);
      const ran = (later - s.clockUtcMs) / (Date.now() - real0);
      // Faster than the page, not by how much: the page may be slowed by a busy machine.
      if (ran < 1.5) throw new Error(`the pinned clock ran ${ran.toFixed(1)} times as fast as the page at a time factor of 8`);
      g.check();
      await g.page.close();
    }
    log('   pinned at 2027-03-10T14:00:00Z in Tokyo, New York and UTC');
  } finally {
    await browser.close();
  }
}

// Every control a finger can reach takes taps over at least 44 CSS pixels each way through its
// centre (its area may be wider than its picture), on the phones' screens; and every text on
// those screens is drawn at least 12 CSS pixels tall, after the renderer has fitted it to its box.
// The walk goes through every screen a player reaches from the lobby and after a round.
async function hitAreas({ cloud, shots, log, profile, figures }) {
  const kMin = 44, kMinText = 12;
  const report = (figures.texts = figures.texts || {});
  const faults = [];
  for (const device of [devices.phone, phones.small]) {
    // A new player on each phone, so that each meets the name pop-up.
    const browser = await launch(fs.mkdtempSync(profile + '-' + device.name));
    try {
      const g = await GamePage.open(browser, device, cloud.url, shots, log);
      const small = [];
      const tiny = new Map();  // by path: the text, where it shows and the smallest size it is drawn at
      const screens = [];
      let checked = 0, textsChecked = 0, smallest = null;
      // `touches`: the controls' touch areas are measured too (texts always are).
      const measure = async (screen, touches = true) => {
        await sleep(1200);  // entrance animations
        await g.shot('sizes-' + screen.replace(/\W+/g, '-'));
        const found = !touches ? [] : await g.page.evaluate((min) => {
          const T = window.bingoTest;
          const out = [];
          for (const item of T.tree()) {
            if (!item.button) continue;
            const r = T.rect(item.button);
            if (!r || r.w <= 0 || r.h <= 0) continue;
            const cx = r.x + r.w / 2, cy = r.y + r.h / 2;
            if (cx < 0 || cy < 0 || cx >= innerWidth || cy >= innerHeight) continue;
            const mine = (p) => p === item.button || (p && p.startsWith(item.button + '/'));
            if (!mine(T.hit(cx, cy))) continue;  // under a pop-up or parked: no finger reaches it
            const reach = (dx, dy) => {
              let d = 0;
              while (d < min && mine(T.hit(cx + dx * (d + 0.5), cy + dy * (d + 0.5)))) d += 0.5;
              return d;
            };
            const w = reach(-1, 0) + reach(1, 0), h = reach(0, -1) + reach(0, 1);
            out.push({ path: item.button, w, h });
          }
          return out;
        }, kMin);
        checked += found.length;
        for (const f of found) {
          if (f.w < kMin - 1 || f.h < kMin - 1) small.push(`${screen}: ${f.path} ${f.w}x${f.h}`);
        }
        // Every text on the page, wherever it sits on the screen, at the size it is drawn.
        const texts = await g.page.evaluate(() => {
          const T = window.bingoTest;
          const out = [];
          for (const item of T.tree()) {
            if (!item.label || !item.shown) continue;
            const r = T.rect(item.label);
            if (!r || r.w <= 0 || r.h <= 0) continue;
            if (r.x + r.w <= 0 || r.y + r.h <= 0 || r.x >= innerWidth || r.y >= innerHeight) continue;
            out.push({ path: item.label, text: item.text, px: item.px, drawnPx: item.drawnPx });
          }
          return out;
        });
        if (!texts.length) throw new Error(`${screen}: no text found on the screen`);
        screens.push(screen);
        textsChecked += texts.length;
        for (const t of texts) {
          t.screen = screen;
          if (!smallest || t.drawnPx < smallest.drawnPx) smallest = t;
          if (t.drawnPx >= kMinText - 0.01 && t.px >= kMinText - 0.01) continue;
          const seen = tiny.get(t.path);
          if (!seen) tiny.set(t.path, { ...t, screens: [screen] });
          else {
            if (!seen.screens.includes(screen)) seen.screens.push(screen);
            if (t.drawnPx < seen.drawnPx) Object.assign(seen, { text: t.text, px: t.px, drawnPx: t.drawnPx });
          }
        }
      };
      const describe = (t) => `${t.path} "${t.text.replace(/\n/g, '\\n')}" drawn at ${t.drawnPx.toFixed(1)} px` +
        (t.drawnPx < t.px - 0.01 ? ` (set at ${t.px.toFixed(1)} px, shrunk to fit its box)` : '') +
        ` on ${(t.screens || [t.screen]).join(', ')}`;
      // A pop-up opened by one control and closed by another, measured while it shows.
      const popup = async (screen, open, close, shows = close) => {
        await g.tap(open);
        await g.waitSteady(shows);
        await measure(screen);
        if (close) {
          await g.tap(close);
          await sleep(700);
        }
      };

      await g.waitFor(P.guest, 30);
      await measure('start');
      await g.tap(P.guest);
      await g.waitFor(P.nameField, 20);
      await measure('name');
      await g.tap(P.nameField);
      await g.waitForTextEntry();
      await g.page.keyboard.type('Big Fingers');
      await g.tap(P.nameGo);
      await lobby(g, null);
      await measure('lobby');

      // The lobby's pop-ups: the bonuses and the power-up offer, the profile, the shop on each of
      // its pages and its purchase dialogs, the settings, the invitation, the city tour and its
      // collection.
      await popup('daily bonus', P.dailyOpen, null, P.dailyClaim);
      await g.tap(P.dailyClaim);
      await sleep(2500);
      await popup('hourly bonus', L.hourlyOpen, null, L.hourlyCollect);
      await g.tap(L.hourlyCollect);
      await sleep(2500);
      await popup('power-up offer', L.offerOpen, L.offerClose);
      await popup('profile', P.level, L.profileClose);
      await g.tap('Canvas/TopBar/Gems');
      await g.waitSteady(L.shopClose);
      for (const page of ['Gems', 'Powerups', 'Tickets', 'Keys']) {
        await g.tap(`Canvas/ShopPanel/Card/Tabs/${page}Tab`);
        await measure('shop: ' + page.toLowerCase());
      }
      await popup('shop: not enough gems', 'Canvas/ShopPanel/Card/KeysPanel/Keys100/BuyBtn', null, L.shopFailureOk);
      await g.tap(L.shopFailureOk);
      await g.tap('Canvas/ShopPanel/Card/Tabs/GemsTab');
      await popup('purchase dialog', 'Canvas/ShopPanel/Card/GemsPanel/Pack2/BuyBtn', L.storeCancel);
      await g.tap(L.shopWaitingClose);
      await sleep(500);
      await g.tap(L.shopClose);
      await sleep(700);
      await popup('settings', L.settings, L.settingsClose);
      await popup('invitation', L.share, L.shareClose);
      await popup('city tour', P.cityTour, null, P.cityClose);
      await popup('collection', L.collectionOpen, L.collectionClose);
      await g.tap(P.cityClose);
      await sleep(800);

      // A round, and every results screen after it, then back to the lobby.
      await g.tap(P.candy);
      await g.waitForScene('CardSelection', 30);
      await measure('card selection');
      await g.tap(P.cards2);
      await g.waitSteady(P.playAuto);
      await measure('auto-daub question');
      await g.tap(P.playAuto);
      await g.waitForScene('GamePlay', 30);
      await measure('round of two cards');
      await popup('called numbers', L.board, L.board, L.boardPanel);
      await popup('settings in a round', L.roundSettings, L.roundSettingsClose);
      // Near the end of the round, with the latest bingos listed at places of two digits.
      await g.timeFactor(8);
      await g.waitForLabel(L.ballsLeft, (t) => Number(t) <= 4, 120);
      await g.timeFactor(1);
      await g.waitFor(L.latestBingo);
      // Texts only: the cards are daubing and lighting up as the calls come, and their touch areas
      // are measured at the round's start.
      await measure('round with the latest bingos', false);
      await g.timeFactor(8);
      await g.waitForScene('Summary', 180);
      await g.timeFactor(1);
      const until = Date.now() + 90 * 1000;
      while (Date.now() < until) {
        if ((await g.state()).scene === 'CardSelection') break;
        const next = await g.firstOf(P.afterRound, 2);
        if (!next) continue;
        await g.waitSteady(next);
        await measure(`results: ${next.split('/')[1]} (${next.split('/').pop()})`);
        await g.tap(next);
        await sleep(600);
      }
      await g.waitForScene('CardSelection', 30);
      await g.tap(P.back);
      await lobby(g, null);

      // The live room, when the cloud has one.
      if (await g.rect(L.liveCard)) {
        await g.tap(L.liveCard);
        await g.waitForScene('LiveRoom', 30);
        await measure('live room');
      } else {
        log(`   ${device.name}: no live room in this cloud's lobby, not measured`);
      }

      log(`   ${device.name}: ${checked} controls measured, ${small.length} under ${kMin} CSS px`);
      log(`   ${device.name}: ${textsChecked} texts measured on ${screens.length} screens (${screens.join(', ')}), ` +
          `${tiny.size} drawn under ${kMinText} CSS px; the smallest: ${describe(smallest)}`);
      report[device.name] = { texts: textsChecked, screens: screens.length, smallest: smallest.drawnPx };
      // Both phones are walked whatever the first one found, so that one run lists every fault.
      if (small.length) faults.push(`${device.name}: touch areas under ${kMin} CSS px:\n  ${small.join('\n  ')}`);
      if (tiny.size) {
        faults.push(`${device.name}: texts drawn under ${kMinText} CSS px:\n  ${[...tiny.values()].map(describe).join('\n  ')}`);
      }
      g.check();
    } catch (e) {
      faults.push(`${device.name}: ${e.message}`);
    } finally {
      await browser.close();
    }
  }
  if (faults.length) throw new Error(faults.join('\n'));
}

// Main-thread share over a few seconds, from Chromium's own task time.
async function mainThreadShare(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const read = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const a = await read();
  await sleep(seconds * 1000);
  const b = await read();
  return Math.round(((b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp)) * 1000) / 10;
}

// The figures of a phone: first frame on the first and a repeat visit with the CPU slowed four
// times and a fast 3G network, what the repeat visit downloads, and how busy the main thread is.
async function phoneFigures({ cloud, shots, log, profile, figures }) {
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: devices.phone.viewport, userAgent: devices.phone.userAgent });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
      downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 });
    await page.emulateCPUThrottling(4);
    let bytes = 0;
    const fromNetwork = [];
    // What came over the network (not from the service worker or the browser's cache).
    cdp.on('Network.responseReceived', (e) => {
      if (!e.response.fromServiceWorker && !e.response.fromDiskCache && !e.response.fromPrefetchCache) {
        fromNetwork.push(e.requestId);
      }
    });
    cdp.on('Network.loadingFinished', (e) => { if (fromNetwork.includes(e.requestId)) bytes += e.encodedDataLength; });
    const visit = async () => {
      bytes = 0;
      fromNetwork.length = 0;
      await page.goto(GamePage.pinned(cloud.url), { waitUntil: 'load' });
      await page.waitForFunction(() => window.bingoTest && window.bingoTest.state().firstFrameAt > 0, { timeout: 120000 });
      const s = await page.evaluate(() => window.bingoTest.state());
      // What the first frame waited for: when each file of the start had arrived.
      const arrived = await page.evaluate((at) => {
        const short = (url) => new URL(url).pathname.replace(/^\//, '').replace(/\.[0-9a-f]{10}\./, '.') || 'index.html';
        const nav = performance.getEntriesByType('navigation')[0];
        const out = [['index.html', Math.round(nav.responseEnd)]];
        for (const e of performance.getEntriesByType('resource')) {
          if (e.startTime <= at && !/\/v1\//.test(e.name)) out.push([short(e.name), Math.round(e.responseEnd)]);
        }
        return out;
      }, s.firstFrameAt);
      return { firstFrame: Math.round(s.firstFrameAt), bytes, arrived };
    };
    const first = await visit();
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 120000 });
    await sleep(2000);
    const repeat = await visit();
    await page.emulateCPUThrottling(1);
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.waitForFunction(() => window.bingoTest.rect('Canvas/LoginPanel/GuestLoginBtn'), { timeout: 30000 });
    await sleep(1500);
    const idle = await mainThreadShare(page, 5);
    const idleDraws = await page.evaluate(async () => {
      const a = window.bingoTest.state().draws;
      await new Promise((r) => setTimeout(r, 2000));
      return window.bingoTest.state().draws - a;
    });
    const round = {};
    for (const dpr of [2, 3]) {
      await page.goto(GamePage.pinned(cloud.url + `?scene=GamePlay&cards=8&dpr=${dpr}`), { waitUntil: 'load' });
      await page.waitForFunction(() => window.bingoTest && window.bingoTest.state().scene === 'GamePlay', { timeout: 30000 });
      await sleep(3000);
      round[dpr] = await mainThreadShare(page, 5);
    }
    // The same round (at the page's own pixel ratio) with the CPU slowed four times: how busy the
    // main thread is, and the frames the browser showed in five seconds.
    await page.goto(GamePage.pinned(cloud.url + '?scene=GamePlay&cards=8'), { waitUntil: 'load' });
    await page.waitForFunction(() => window.bingoTest && window.bingoTest.state().scene === 'GamePlay', { timeout: 30000 });
    await sleep(3000);
    await page.emulateCPUThrottling(4);
    await sleep(1000);
    const slowShare = await mainThreadShare(page, 5);
    const drawnBefore = await page.evaluate(() => window.bingoTest.state().draws);
    const times = await page.evaluate(() => new Promise((done) => {
      const t = [];
      const frame = (now) => {
        t.push(now);
        if (now - t[0] < 5000) requestAnimationFrame(frame);
        else done(t);
      };
      requestAnimationFrame(frame);
    }));
    const after = await page.evaluate(() => window.bingoTest.state());
    await page.emulateCPUThrottling(1);
    const gaps = times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b);
    const span = (times[times.length - 1] - times[0]) / 1000;
    const slow = {
      share: slowShare,
      fps: Math.round(((times.length - 1) / span) * 10) / 10,
      p95: Math.round(gaps[Math.floor(gaps.length * 0.95)] * 10) / 10,
      longest: Math.round(gaps[gaps.length - 1] * 10) / 10,
      over20: gaps.filter((g) => g > 20).length,
      gaps: gaps.length,
      drawnPerSecond: Math.round(((after.draws - drawnBefore) / span) * 10) / 10,
      partial: after.framesDrawn ? Math.round((after.partialFrames / after.framesDrawn) * 100) : 0,
    };
    figures.phone = { first, repeat, idle, idleDraws, round, slow };
  } finally {
    await browser.close();
  }
}

module.exports = { compositionTyping, twoTabs, reloadMidRound, offlineStart, newRelease, portraitPause,
  soundsAfterFirstFrame, partialFrames, screenReader, phoneFigures, pinnedClock, hitAreas };
