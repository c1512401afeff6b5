// The game cloud serving the web build: `bingo-cloud serve --web DIR` on a loopback port of its
// own, over a database in a temporary folder. stop() and start() again keep the port and the data,
// so a test can take the cloud away and bring it back.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');

async function waitUntilServing(url, child, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    if (child && child.exitCode !== null) throw new Error(`bingo-cloud serve ended with ${child.exitCode}`);
    try {
      const r = await fetch(url);
      if (r.ok) return;
    } catch (e) {
      // not up yet
    }
    if (Date.now() > until) throw new Error(`${url} did not answer in ${seconds} s`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The instant every browser test plays at, so that a seed gives the same run on any day: the
// page's clock is pinned to it (?clock=), and so is the cloud's (--clock).
const kClock = '2027-03-10T14:00:00Z';

function servesWeb(binary) {
  try {
    return fs.existsSync(binary) && /--web/.test(execFileSync(binary, ['serve', '--help'], { encoding: 'utf8' }));
  } catch (e) {
    return false;
  }
}

// `extra` are more serve options (a story's live rooms: --redis and their pace).
async function startCloud(binary, webDir, dataDir, extra = []) {
  fs.mkdirSync(dataDir, { recursive: true });
  if (!servesWeb(binary)) throw new Error(`${binary} cannot serve the browser build (build it first: cmake --build --preset default)`);
  let child = null, output = '', port = 0;

  const cloud = {
    url: '',
    output: () => output,
    webDir,
    // The first start takes a port the system picks; later starts take the same one again.
    // A start may serve another folder (a new release of the site).
    async start(folder) {
      if (child) return;
      if (folder) cloud.webDir = folder;
      child = spawn(binary, ['serve', '--db', path.join(dataDir, 'cloud.db'), '--listen', `127.0.0.1:${port}`,
        '--web', cloud.webDir, '--no-access-log', '--clock', kClock, ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
      const listening = new Promise((resolve, reject) => {
        const onData = (d) => {
          output += d;
          const m = /listening on (\S+)/.exec(output);
          if (m) resolve(m[1]);
        };
        child.stdout.on('data', onData);
        child.stderr.on('data', (d) => { output += d; });
        child.once('exit', (code) => reject(new Error(`bingo-cloud serve ended with ${code}:\n${output}`)));
        setTimeout(() => reject(new Error(`bingo-cloud serve did not start in 20 s:\n${output}`)), 20000).unref();
      });
      const url = (await listening).replace(/\/?$/, '/');
      port = Number(new URL(url).port);
      cloud.url = url;
      await waitUntilServing(url, child, 20);
    },
    async stop() {
      const c = child;
      child = null;
      if (c && c.exitCode === null) {
        const ended = new Promise((r) => c.once('exit', r));
        c.kill('SIGTERM');
        await ended;
      }
    },
  };
  await cloud.start();
  return cloud;
}

module.exports = { startCloud, kClock };
