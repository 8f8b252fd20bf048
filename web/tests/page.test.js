// The page around the game in headless chromium: saves kept by the browser
// across a reload and moved in and out as files, the player's own copy given
// as a folder (what it lacks said before it starts, the engine's errors on
// the page), and sound: none before a gesture, the game's after a key, with
// the Vorbis decoder giving the desktop's samples.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const b = require('./browser');

let server, browser, dir, still;
b.suite('kv-web-page-', (s) => ({ server, browser, dir, still } = s));

async function sampleToTheMarket(page) {
	assert.ok(await b.toTheQuay(page, still[0]), 'the titles never passed');
	await page.keyboard.down('ArrowRight');
	const there = await b.until(async () => (await b.state(page)).vars[12] === 1, 30000);
	await page.keyboard.up('ArrowRight');
	assert.ok(there, 'the oil can was never taken');
}

// A file of the page's file system.
async function fileBytes(page, file) {
	const b64 = await page.evaluate((f) => {
		const bytes = FS.readFile(f);
		let s = '';
		for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
		return btoa(s);
	}, file);
	return Buffer.from(b64, 'base64');
}

test('a save survives a reload and goes out and in as a file', { timeout: 120000 }, async () => {
	const context = await browser.createBrowserContext();
	try {
		const page = await context.newPage();
		await page.goto(server.url + '?play=sample');
		await sampleToTheMarket(page);
		await b.press(page, 's');
		// The save, then its picture beside it.
		const names = await b.until(async () => {
			const n = (await page.evaluate(() => kvPage.saveFiles())).sort();
			return n.length === 2 ? n : null;
		}, 5000);
		assert.deepStrictEqual(names, ['kavelto.001', 'kavelto.001.png']);
		const saved = await fileBytes(page, '/saves/sample/kavelto.001');
		await page.evaluate(() => kvPage.flushSaves());
		// The page offers the same bytes for download.
		const link = await page.evaluate(async () => {
			const a = document.querySelector('#save-list a');
			const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
			return { name: a.download, b64: btoa(String.fromCharCode(...bytes)) };
		});
		assert.strictEqual(link.name, 'kavelto.001');
		assert.ok(Buffer.from(link.b64, 'base64').equals(saved), 'the download differs from the save');

		await page.reload();
		await b.until(async () => (await b.state(page)).presents >= 1, 20000);
		// With the autosave of the page that was left.
		assert.deepStrictEqual((await page.evaluate(() => kvPage.saveFiles())).sort(),
			['kavelto.001', 'kavelto.001.png', 'kavelto.auto', 'kavelto.auto.png']);
		assert.ok((await fileBytes(page, '/saves/sample/kavelto.001')).equals(saved));
		assert.ok(await b.toTheQuay(page, still[0]));
		await b.sleep(300);
		await b.press(page, 'l');
		const loaded = await b.until(async () => {
			const s = await b.state(page);
			return s.scene === 'MARKET.SCN' && s.vars[12] === 1;
		}, 10000);
		assert.ok(loaded, 'L after the reload did not load the market with the oil can taken');

		// An uploaded file lands in the save folder as it is, under its name.
		const upload = path.join(dir, 'kavelto.002');
		fs.writeFileSync(upload, saved);
		await (await page.$('#save-input')).uploadFile(upload);
		assert.ok(await b.until(() => page.evaluate(() => kvPage.saveFiles().includes('kavelto.002')), 5000));
		assert.ok((await fileBytes(page, '/saves/sample/kavelto.002')).equals(saved));
	} finally {
		await context.close();
	}
});

// A copy of the sample (made by our kit at build time) laid out as a
// player's folder, with some files taken away.
function makeCopy(name, without, emptied = []) {
	const top = path.join(dir, name);
	fs.cpSync(path.join(b.SAMPLE, 'DATA'), path.join(top, 'DATA'), { recursive: true });
	fs.cpSync(path.join(b.SAMPLE, 'MUSIC'), path.join(top, 'MUSIC'), { recursive: true });
	for (const f of without) fs.rmSync(path.join(top, f));
	for (const f of emptied) fs.writeFileSync(path.join(top, f), '');
	return top;
}

// Return passes the title pictures until the game enters a scene.
async function passTheTitles(page) {
	return b.until(async () => {
		const s = await b.state(page);
		if (s.scene) return true;
		if (s.presents >= 1) await b.press(page, 'Enter');
		await b.sleep(250);
		return false;
	}, 30000);
}

const messages = (page, kind) =>
	page.$eval('#messages', (e, k) => Array.from(e.querySelectorAll('.' + k), (p) => p.textContent), kind);

const COPIES = [
	{
		name: 'no startup scene',
		without: ['DATA/SCN/-01.SCN'],
		says: [/Missing the startup scene: DATA\/SCN\/-01\.SCN or SCN\/_01\.SCN \(the game cannot start without it\)/],
	},
	{
		name: 'a title picture and a track missing',
		without: ['DATA/wgp/title1.bmp', 'MUSIC/track09.ogg'],
		says: [/Missing the title pictures: DATA\/wgp\/title1\.bmp$/m, /MUSIC\/track09\.ogg/, /MUSIC\/track02\.ogg/],
		// The copy's quay is the sample's; the engine's error about the
		// missing picture shows on the page.
		async plays(page) {
			assert.ok(await passTheTitles(page), 'the copy never reached a scene');
			assert.ok((await b.shows(page, [still[1], still[2]], 3000)) >= 0, "the copy's quay differs from kvtool render's");
			assert.deepStrictEqual(await messages(page, 'error'), ["ERROR: Unable to open '..\\wgp\\title1.bmp'!"]);
			assert.strictEqual((await b.state(page)).errors, 1);
		},
	},
	{
		name: 'an empty startup scene',
		without: [],
		emptied: ['DATA/SCN/-01.SCN'],
		says: [/^Missing music tracks/m],
		// The scene's parse fails, then the fatal check of a scene without
		// objects ends the game: both on the page, and that it stopped.
		async plays(page) {
			await passTheTitles(page);
			const fatal = await b.until(async () => (await messages(page, 'fatal')).join('\n'), 20000);
			assert.match(fatal || '', /^Assertion failed: '_sceneObjectsCount != 0' in switchScene$/m);
			assert.match(fatal, /The game stopped \(status 1\)/);
			assert.strictEqual((await messages(page, 'error')).length, 1);
		},
	},
];

for (const c of COPIES) {
	test('a copy given as a folder: ' + c.name, { timeout: 90000 }, async () => {
		const top = makeCopy('copy-' + c.name.replace(/\W+/g, '-'), c.without, c.emptied);
		const context = await browser.createBrowserContext();
		try {
			const page = await context.newPage();
			await page.goto(server.url);
			await page.waitForFunction(() => !document.getElementById('play-sample').disabled);
			await (await page.$('#copy-input')).uploadFile(top);
			await page.waitForSelector('#copy-check p');
			const said = await page.$eval('#copy-check', (e) => Array.from(e.querySelectorAll('p'), (p) => p.textContent).join('\n'));
			for (const re of c.says) assert.match(said, re);
			const button = await page.$('#play-copy');
			assert.strictEqual(button !== null, Boolean(c.plays), said);
			if (!c.plays) return;
			assert.doesNotMatch(said, /startup scene/);
			await button.click();
			await c.plays(page);
		} finally {
			await context.close();
		}
	});
}

// The decoder of vorbis_decode.c, built with gcc from the Debian source
// trees of the browser build (IEEE float: no -ffast-math).
function referenceDecoder() {
	const src = path.join(b.TOP, 'build-web', 'deps', 'src');
	const ogg = fs.readdirSync(src).find((n) => /^libogg-[\d.]+$/.test(n));
	const vorbis = fs.readdirSync(src).find((n) => /^libvorbis-[\d.]+$/.test(n));
	const lib = path.join(src, vorbis, 'lib');
	const files = ['mdct', 'smallft', 'block', 'envelope', 'window', 'lsp', 'lpc', 'analysis', 'synthesis', 'psy', 'info',
		'floor1', 'floor0', 'res0', 'mapping0', 'registry', 'codebook', 'sharedbook', 'lookup', 'bitrate', 'vorbisfile'];
	const out = path.join(dir, 'vorbis-decode');
	execFileSync('gcc', ['-O2', '-w', '-I', path.join(b.TOP, 'build-web', 'obj', 'ogg-include'), '-I', path.join(src, ogg, 'include'),
		'-I', path.join(src, vorbis, 'include'), '-I', lib, path.join(src, ogg, 'src', 'framing.c'),
		path.join(src, ogg, 'src', 'bitwise.c'), ...files.map((f) => path.join(lib, f + '.c')),
		path.join(__dirname, 'vorbis_decode.c'), '-lm', '-o', out]);
	return out;
}

// Every node the game connects to the speakers is also fed to an analyser.
function tapTheSpeakers() {
	window.__kvAnalysers = [];
	const connect = AudioNode.prototype.connect;
	AudioNode.prototype.connect = function (target, ...rest) {
		if (target instanceof AudioDestinationNode) {
			const ctx = target.context;
			if (!ctx.__kvAnalyser) {
				ctx.__kvAnalyser = ctx.createAnalyser();
				ctx.__kvAnalyser.fftSize = 2048;
				window.__kvAnalysers.push(ctx.__kvAnalyser);
			}
			connect.call(this, ctx.__kvAnalyser);
		}
		return connect.call(this, target, ...rest);
	};
	window.__kvLoudest = () => {
		let peak = 0;
		const buf = new Float32Array(2048);
		for (const a of window.__kvAnalysers) {
			if (a.context.state !== 'running') continue;
			a.getFloatTimeDomainData(buf);
			for (const v of buf) peak = Math.max(peak, Math.abs(v));
		}
		return peak;
	};
	window.__kvRunning = () => window.__kvAnalysers.some((a) => a.context.state === 'running');
}

test('sound after the first key, and the Vorbis samples of the desktop', { timeout: 90000 }, async (t) => {
	const context = await browser.createBrowserContext();
	try {
		const page = await context.newPage();
		await page.evaluateOnNewDocument(tapTheSpeakers);
		await page.goto(server.url + '?play=sample');
		await b.until(async () => (await b.state(page)).presents >= 1, 20000);
		await b.sleep(500);
		assert.match(await page.$eval('#sound-note', (e) => e.textContent), /first tap or key/);
		assert.ok(await b.toTheQuay(page, still[0]));
		// The quay's music, after the keys that passed the titles.
		const peak = await b.until(async () => {
			const p = await page.evaluate(() => window.__kvLoudest());
			return p > 0.01 ? p : 0;
		}, 10000);
		assert.ok(peak, 'the speakers stayed silent after a key');
		assert.match(await page.$eval('#sound-note', (e) => e.textContent), /Sound is on/);

		// A frame's cost: the time the game works between its sleeps, in the quay.
		const before = await b.state(page);
		await b.sleep(4000);
		const after = await b.state(page);
		const frames = after.presents - before.presents;
		const perFrame = (k) => ((after[k] - before[k]) / frames).toFixed(3) + ' ms';
		t.diagnostic('a frame in the quay costs ' + perFrame('busyMs') + ' on the page, of which ' + perFrame('presentMs') +
			' puts it on the canvas (' + frames + ' frames)');

		const bytes = await page.evaluate(() => {
			const args = ['/sample/MUSIC/track03.ogg', '/tmp/track03.raw'].map((s) => allocateUTF8(s));
			const n = Module._kv_web_decode_ogg(...args);
			args.forEach((p) => Module._free(p));
			return n;
		});
		const web = await fileBytes(page, '/tmp/track03.raw');
		assert.strictEqual(bytes, web.length);
		const track = path.join(b.SAMPLE, 'MUSIC', 'track03.ogg');
		// The same source built natively gives the very same samples.
		const reference = path.join(dir, 'reference.raw');
		execFileSync(referenceDecoder(), [track, reference]);
		assert.ok(web.equals(fs.readFileSync(reference)), "the browser's samples differ from the natively built decoder's");
		// The desktop's libvorbis (oggdec's) is built with gcc's -ffast-math,
		// whose reassociations no other compiler repeats: a sample in a
		// thousand may be one step off, never more.
		const desktop = path.join(dir, 'desktop.raw');
		execFileSync('oggdec', ['-Q', '-R', '-b', '16', '-e', '0', '-s', '1', '-o', desktop, track]);
		const want = fs.readFileSync(desktop);
		assert.strictEqual(web.length, want.length);
		let off = 0;
		for (let i = 0; i < web.length; i += 2) {
			const d = Math.abs(web.readInt16LE(i) - want.readInt16LE(i));
			assert.ok(d <= 1, 'sample ' + i / 2 + ' is ' + d + ' steps off oggdec\'s');
			off += d;
		}
		assert.ok(off <= web.length / 2 / 1000, off + ' samples differ from oggdec\'s');
		t.diagnostic(off + ' of ' + web.length / 2 + " samples one step off oggdec's");
	} finally {
		await context.close();
	}
});

test('the canvas at a whole multiple of 320 x 240, the mouse and a tap on the pixel they show', { timeout: 60000 }, async () => {
	const context = await browser.createBrowserContext();
	try {
		const page = await context.newPage();
		// The second size as the page opens: the game's video mode must keep it.
		const sizes = [
			{ width: 1400, height: 1100, scale: 4 },
			{ width: 800, height: 600, scale: 2 },
			{ width: 700, height: 500, scale: 1 },
		];
		await page.setViewport(sizes[1]);
		await page.goto(server.url + '?play=sample');
		assert.ok(await b.until(async () => (await b.state(page)).presents >= 1, 20000));
		for (const size of [sizes[1], ...sizes]) {
			await page.setViewport(size);
			await b.sleep(200);
			const box = await page.$eval('#canvas', (c) => {
				const r = c.getBoundingClientRect();
				return { x: r.left, y: r.top, width: r.width, height: r.height };
			});
			assert.deepStrictEqual([box.width, box.height], [320 * size.scale, 240 * size.scale]);
			// The window's pixel (100, 60) is the game's (200, 120) on its 640 x 480 screen.
			await page.mouse.move(box.x + (100 + 0.5) * size.scale, box.y + (60 + 0.5) * size.scale);
			const seen = await b.until(async () => {
				const s = await b.state(page);
				return s.mouseX === 200 && s.mouseY === 120;
			}, 3000);
			assert.ok(seen, 'the mouse at scale ' + size.scale + ' is at ' + JSON.stringify(await b.state(page)));
		}
		// A tap is the mouse, on the pixel it touches.
		await page.setViewport({ width: 800, height: 600, hasTouch: true });
		await b.sleep(200);
		const box = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
		await page.touchscreen.tap(box.x + 30.5 * 2, box.y + 200.5 * 2);
		const tapped = await b.until(async () => {
			const s = await b.state(page);
			return s.mouseX === 60 && s.mouseY === 400;
		}, 3000);
		assert.ok(tapped, 'the tap is at ' + JSON.stringify(await b.state(page)));
	} finally {
		await context.close();
	}
});

test("the on-screen buttons are the game's keys", { timeout: 60000 }, async () => {
	const context = await browser.createBrowserContext();
	try {
		const page = await context.newPage();
		await page.goto(server.url + '?play=sample');
		const button = (code) => page.$('#pad button[data-code="' + code + '"]');
		// Return taps pass the movies and the titles.
		const inScene = await b.until(async () => {
			const s = await b.state(page);
			if (s.scene) return true;
			if (s.presents >= 1) await (await button(13)).click();
			await b.sleep(300);
			return false;
		}, 30000);
		assert.ok(inScene, 'the Return button did not pass the titles');
		// The right arrow, held, walks Tessa to the right; let go, she stops.
		const from = (await b.state(page)).heroX;
		const right = await (await button(39)).boundingBox();
		await page.mouse.move(right.x + right.width / 2, right.y + right.height / 2);
		await page.mouse.down();
		const walked = await b.until(async () => (await b.state(page)).heroX > from + 20, 5000);
		await page.mouse.up();
		assert.ok(walked, 'the right arrow button did not walk her');
		await b.sleep(300);
		const stopped = (await b.state(page)).heroX;
		await b.sleep(500);
		assert.strictEqual((await b.state(page)).heroX, stopped, 'she walks on after the button was let go');
	} finally {
		await context.close();
	}
});
