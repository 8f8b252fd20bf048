// What the page's tests share: the build served on 127.0.0.1, the system's
// chromium (found on PATH, or KV_CHROMIUM) started headless with a fresh
// profile through puppeteer-core, and kvtool render's pictures of the sample.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('../serve');

const TOP = path.resolve(__dirname, '..', '..');
const WEB = path.join(TOP, 'build-web');
const SAMPLE = path.join(TOP, 'build', 'sample');
const KVTOOL = path.join(TOP, 'build', 'kvtool');

function findChromium() {
	if (process.env.KV_CHROMIUM) return process.env.KV_CHROMIUM;
	for (const dir of (process.env.PATH || '').split(path.delimiter)) {
		for (const name of ['chromium', 'chromium-browser']) {
			const file = path.join(dir, name);
			try {
				fs.accessSync(file, fs.constants.X_OK);
				return file;
			} catch (e) {
				// not here
			}
		}
	}
	throw new Error('no chromium on PATH (install the Debian package chromium, or set KV_CHROMIUM)');
}

function tempDir(prefix) {
	return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// A browser with a profile of its own; its close() removes the profile.
async function launch() {
	const profile = tempDir('kv-web-profile-');
	const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
		'--disable-component-update', '--disable-sync', '--user-data-dir=' + profile, '--remote-debugging-pipe',
		'--window-size=1000,900',
		// As a desktop browser does: no sound before a gesture.
		'--autoplay-policy=user-gesture-required', 'about:blank'];
	// Chromium refuses to start as root without it; it turns off the sandbox.
	if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
	const browser = await puppeteer.launch({ executablePath: findChromium(), ignoreDefaultArgs: true, args, pipe: true });
	const close = browser.close.bind(browser);
	browser.close = async () => {
		await close();
		fs.rmSync(profile, { recursive: true, force: true });
	};
	return browser;
}

async function server() {
	const s = await serve(WEB, 0);
	s.url = 'http://127.0.0.1:' + s.address().port + '/';
	return s;
}

// kvtool render's 320 x 240 picture (a PNG in dir) of a data folder (the
// sample's by default) after the title pictures and `frames` frames with
// the taps of `keys`.
function rendered(frames, keys, dir, data = path.join(SAMPLE, 'DATA')) {
	const png = path.join(dir, 'render-' + frames + '-' + keys.replace(/[^a-z0-9]/gi, '_').slice(0, 80) + '.png');
	execFileSync(KVTOOL, ['render', data, '--frames', String(frames), '--keys', keys, '--half', png]);
	return png;
}

// Waits until check() (which may be async) gives a true value, polling every
// `every` ms, for at most ms; the value, or null.
async function until(check, ms, every = 50) {
	const end = Date.now() + ms;
	for (;;) {
		const v = await check();
		if (v) return v;
		if (Date.now() > end) return null;
		await new Promise((r) => setTimeout(r, every));
	}
}

module.exports = { TOP, WEB, SAMPLE, KVTOOL, launch, server, rendered, until, tempDir };

// The page's canvas as RGB bytes.
async function canvasRGB(page) {
	const b64 = await page.evaluate(() => {
		const c = document.getElementById('canvas');
		const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
		let s = '';
		for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
		return btoa(s);
	});
	return Buffer.from(b64, 'base64');
}

// A PNG's pixels as RGB bytes (ImageMagick's convert).
function pngRGB(png) {
	return execFileSync('convert', [png, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });
}

// kvtool render's pictures for each count of frames, as RGB bytes.
function renderedRGB(framesList, keys, dir, data) {
	return framesList.map((n) => pngRGB(rendered(n, keys, dir, data)));
}

// Waits until the canvas shows one of the pictures; its index, or -1.
async function shows(page, pictures, ms) {
	const i = await until(async () => {
		const rgb = await canvasRGB(page);
		const k = pictures.findIndex((p) => p.equals(rgb));
		return k >= 0 ? k + 1 : 0;
	}, ms, 40);
	return i ? i - 1 : -1;
}

async function state(page) {
	return page.evaluate(() => window.kvPage.state());
}

// A key held for a moment, as a player presses it.
async function press(page, key, ms = 150) {
	await page.keyboard.down(key);
	await new Promise((r) => setTimeout(r, ms));
	await page.keyboard.up(key);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Return skips the movies and passes the title pictures, each press after a
// look, until the last title shows; one more enters the quay. True when it did.
async function toTheQuay(page, lastTitle) {
	for (let tries = 0; tries < 60; ++tries) {
		if ((await canvasRGB(page)).equals(lastTitle)) {
			await press(page, 'Enter');
			return true;
		}
		if ((await state(page)).presents >= 1) await press(page, 'Enter');
		await sleep(300);
	}
	return false;
}

// The sample's title and quay pictures as kvtool renders them: [last title,
// the quay's first frame, its second] (the boat bobs).
const TITLE_KEYS = 'return@3,return@4,return@5';

// The set-up and clean-up a test file of the page shares: a temporary
// folder, the local server, the browser and kvtool's pictures of the last
// title, the quay and the keeper's greeting; ready() gets them once made.
function suite(prefix, ready) {
	const test = require('node:test');
	const s = {};
	test.before(async () => {
		s.dir = tempDir(prefix);
		s.server = await server();
		s.browser = await launch();
		s.still = renderedRGB([0, 1, 7], TITLE_KEYS, s.dir);
		ready(s);
	});
	test.after(async () => {
		await s.browser.close();
		s.server.close();
		fs.rmSync(s.dir, { recursive: true, force: true });
	});
}

Object.assign(module.exports, { canvasRGB, pngRGB, renderedRGB, shows, state, press, sleep, toTheQuay, TITLE_KEYS, suite });
