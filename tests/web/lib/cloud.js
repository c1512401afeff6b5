// The game cloud serving the web build: `bingo-cloud serve --web DIR` on a loopback port of its
// own, over a database in a temporary folder. stop() and start() again keep the port and the data,
// so a test can take the cloud away and bring it back.
'use strict';
const fs = require('fs');
const net = require('net');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { startStatic } = require('./static');

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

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

function servesWeb(binary) {
  try {
    return fs.existsSync(binary) && /--web/.test(execFileSync(binary, ['serve', '--help'], { encoding: 'utf8' }));
  } catch (e) {
    return false;
  }
}

async function startCloud(binary, webDir, dataDir) {
  fs.mkdirSync(dataDir, { recursive: true });
  const port = await freePort();
  const url = `http://127.0.0.1:${port}/`;
  let child = null, staticServer = null, output = '';
  const useCloud = servesWeb(binary);
  if (!useCloud) console.log('WARNING: bingo-cloud serve --web is not built; a plain static server stands in');

  const cloud = {
    url,
    port,
    output: () => output,
    async start() {
      if (useCloud) {
        child = spawn(binary, ['--db', path.join(dataDir, 'cloud.db'), 'serve', '--listen', `127.0.0.1:${port}`,
          '--web', webDir], { stdio: ['ignore', 'pipe', 'pipe'] });
        child.stdout.on('data', (d) => { output += d; });
        child.stderr.on('data', (d) => { output += d; });
        await waitUntilServing(url, child, 20);
      } else {
        staticServer = await startStatic(webDir, port);
      }
    },
    async stop() {
      if (child) {
        const c = child;
        child = null;
        if (c.exitCode === null) {
          const ended = new Promise((r) => c.once('exit', r));
          c.kill('SIGTERM');
          await ended;
        }
      }
      if (staticServer) {
        await staticServer.stop();
        staticServer = null;
      }
    },
  };
  await cloud.start();
  return cloud;
}

module.exports = { startCloud };
