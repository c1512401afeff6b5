// Headless Chromium from the system, driven by puppeteer-core (no browser download).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function chromiumPath() {
  if (process.env.BINGO_CHROMIUM) return process.env.BINGO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('No chromium on the PATH (scripts/setup installs it); or set BINGO_CHROMIUM');
}

// Each launch gets a profile folder of its own: a fresh browser has no saved game.
async function launch(profileDir) {
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profileDir,
    '--autoplay-policy=user-gesture-required',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to run as root otherwise
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 120000 });
}

function freshProfile(root, name) {
  const dir = fs.mkdtempSync(path.join(root || os.tmpdir(), name + '-'));
  return dir;
}

const devices = {
  phone: {
    name: 'phone',
    viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  },
  tablet: {
    name: 'tablet',
    viewport: { width: 1180, height: 820, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Tablet) AppleWebKit/537.36 (KHTML, like Gecko) Safari/537.36',
  },
};

// Other phones, for the stories that do not play the whole game.
const phones = {
  wide: {
    name: 'phone-915',
    viewport: { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: devices.phone.userAgent,
  },
  small: {
    name: 'phone-640',
    viewport: { width: 640, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: devices.phone.userAgent,
  },
};

module.exports = { launch, freshProfile, devices, phones };
