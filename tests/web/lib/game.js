// A page with the game in it, played the way a player does: fingers on the screen at the places
// the page says its objects are (window.bingoTest answers an object's rectangle by its path).
'use strict';
const fs = require('fs');
const path = require('path');
const { kClock } = require('./cloud');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class GamePage {
  constructor(page, device, shotsDir, log) {
    this.page = page;
    this.device = device;
    this.shotsDir = shotsDir;
    this.log = log;
    this.problems = [];   // console errors and uncaught exceptions: each one fails the run
    this.messages = [];   // everything the page logged, for the checks that read the game's log
    this.allowed = [];    // error texts that are expected for a while (the cloud stopped on purpose)
    page.on('console', (m) => {
      const text = m.text();
      this.messages.push(text);
      if (m.type() === 'error' && !this.allowed.some((re) => re.test(text))) {
        this.problems.push('console error: ' + text);
      }
    });
    page.on('pageerror', (e) => this.problems.push('uncaught: ' + (e && e.message ? e.message : e)));
  }

  // prepare(page), when given, runs before the first visit (to hold or change requests).
  static async open(browser, device, url, shotsDir, log, prepare) {
    const page = await browser.newPage();
    if (prepare) await prepare(page);
    await page.evaluateOnNewDocument(() => {
      window.addEventListener('unhandledrejection', (e) => {
        console.error('unhandled rejection: ' + (e.reason && e.reason.stack ? e.reason.stack : e.reason));
      });
    });
    if (device.userAgent) await page.emulate({ viewport: device.viewport, userAgent: device.userAgent });
    else await page.setViewport(device.viewport);
    const game = new GamePage(page, device, shotsDir, log);
    // Every page starts at one pinned instant in UTC, as the desktop tests do, so a run is the
    // same on any day: the month's offers and the hour bands depend on the date.
    await page.emulateTimezone('UTC');
    // On the tablet, headless Chromium's full screen (asked for at the first tap) turns the next
    // touches into a scroll it will not cancel, and says so as console errors: that tablet plays in
    // the browser's frame. The phones take the full screen as a phone does.
    const u = new URL(GamePage.pinned(url));
    if (device.name.startsWith('tablet')) u.searchParams.set('fullscreen', '0');
    await page.goto(u.toString(), { waitUntil: 'load' });
    return game;
  }

  // The page's address with the device's clock pinned to the tests' instant (kept when given).
  static pinned(url) {
    const u = new URL(url);
    if (!u.searchParams.has('clock')) u.searchParams.set('clock', kClock);
    if (!u.searchParams.has('tz')) u.searchParams.set('tz', 'UTC');
    return u.toString();
  }

  async state() {
    return this.page.evaluate(() => window.bingoTest && window.bingoTest.state());
  }

  async rect(objectPath) {
    return this.page.evaluate((p) => window.bingoTest && window.bingoTest.rect(p), objectPath);
  }

  async label(objectPath) {
    return this.page.evaluate((p) => window.bingoTest && window.bingoTest.label(p), objectPath);
  }

  async tree() {
    return this.page.evaluate(() => window.bingoTest.tree());
  }

  async waitFor(objectPath, seconds = 20) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const r = await this.rect(objectPath);
      if (r && r.w > 0 && r.h > 0) return r;
      if (Date.now() > until) throw new Error(`${this.device.name}: ${objectPath} did not appear in ${seconds} s`);
      await sleep(100);
    }
  }

  // Waits until the object stops moving (entrance animations), then answers its rectangle.
  async waitSteady(objectPath, seconds = 20) {
    const until = Date.now() + seconds * 1000;
    let last = await this.waitFor(objectPath, seconds);
    for (;;) {
      await sleep(150);
      const now = await this.waitFor(objectPath, seconds);
      const same = ['x', 'y', 'w', 'h'].every((k) => Math.abs(now[k] - last[k]) < 0.5);
      if (same) return now;
      if (Date.now() > until) throw new Error(`${this.device.name}: ${objectPath} never stopped moving`);
      last = now;
    }
  }

  async waitForScene(name, seconds = 30) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const s = await this.state();
      if (s && s.scene === name) return;
      if (Date.now() > until) {
        throw new Error(`${this.device.name}: scene ${name} did not open in ${seconds} s (still ${s && s.scene})`);
      }
      await sleep(100);
    }
  }

  async waitForLabel(objectPath, predicate, seconds = 20) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const text = await this.label(objectPath);
      if (text !== null && predicate(text)) return text;
      if (Date.now() > until) throw new Error(`${this.device.name}: ${objectPath} shows "${text}"`);
      await sleep(100);
    }
  }

  // A real touch at the middle of the object: the page hears touchstart and touchend.
  async tap(objectPath, seconds = 20) {
    const r = await this.waitSteady(objectPath, seconds);
    const x = r.x + r.w / 2, y = r.y + r.h / 2;
    if (x < 0 || y < 0 || x > this.device.viewport.width || y > this.device.viewport.height) {
      throw new Error(`${this.device.name}: ${objectPath} is off the screen at ${Math.round(x)},${Math.round(y)}`);
    }
    await this.page.touchscreen.tap(x, y);
    await sleep(150);  // a few frames for the game to take it in
  }

  // One finger from one point to another in small steps, as a swipe.
  async swipe(from, to, steps = 12) {
    const t = this.page.touchscreen;
    await t.touchStart(from.x, from.y);
    for (let i = 1; i <= steps; ++i) {
      await t.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
      await sleep(16);
    }
    await t.touchEnd();
    await sleep(200);
  }

  // The game's text field has focus when the page's own text field does: that is what brings up
  // a phone's keyboard, and where typing goes.
  async waitForTextEntry(seconds = 5) {
    await this.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'text-entry',
      { timeout: seconds * 1000 });
  }

  async shot(name) {
    await sleep(50);
    const file = path.join(this.shotsDir, `${this.device.name}-${name}.png`);
    await this.page.screenshot({ path: file });
    this.log(`  screenshot ${path.basename(file)}`);
    return file;
  }

  async timeFactor(k) {
    await this.page.evaluate((f) => window.bingoTest.timeFactor(f), k);
  }

  // Whichever of the given objects shows first; null when none does in time.
  async firstOf(paths, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      for (const p of paths) {
        const r = await this.rect(p);
        if (r && r.w > 0 && r.h > 0) return p;
      }
      if (Date.now() > until) return null;
      await sleep(100);
    }
  }

  check() {
    if (this.problems.length) throw new Error(`${this.device.name}: the page reported:\n  ` + this.problems.join('\n  '));
  }
}

module.exports = { kPinnedClock: kClock, GamePage, sleep };
