// The sample game in headless chromium, played with key events as a player
// plays it: the pictures on the canvas must be kvtool render's for the same
// keys, the game must reach its end by the desktop play-through's route, and
// the page must say when the game ended, with no error on the way.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const b = require('./browser');

// Right and Space held from the quay's first frame: Tessa walks to the
// market, takes the oil can, walks on to the keeper, and the first frame that
// finds her beside him starts the talk, whenever the keys went down.
function walkToTheKeeperKeys(until) {
	let keys = b.TITLE_KEYS;
	for (let n = 6; n <= until; ++n) keys += ',right@' + n + ',space@' + n;
	return keys;
}

test('the sample from the titles to its end', { timeout: 240000 }, async (t) => {
	const dir = b.tempDir('kv-web-render-');
	const server = await b.server();
	const browser = await b.launch();
	t.after(async () => {
		await browser.close();
		server.close();
		fs.rmSync(dir, { recursive: true, force: true });
	});
	const still = b.renderedRGB([0, 1, 7], b.TITLE_KEYS, dir);
	assert.notDeepStrictEqual(still[1], still[2], 'the boat should bob');
	// kvtool render has no sound, so the keeper's first line lasts for good:
	// its four face pictures, three frames each, are the candidates.
	const talk = 160;
	const greeting = b.renderedRGB([talk, talk + 3, talk + 6, talk + 9], walkToTheKeeperKeys(talk), dir);

	const page = await browser.newPage();
	const pageErrors = [];
	page.on('pageerror', (e) => pageErrors.push(e.message));
	const navigated = Date.now();
	await page.goto(server.url + '?play=sample');

	await t.test('the last title and the quay as kvtool renders them', async () => {
		assert.ok(await b.until(async () => (await b.state(page)).presents >= 1, 30000, 10), 'the game never started');
		t.diagnostic("navigation to the game's first picture (the black before the opening movie): " + (Date.now() - navigated) + ' ms');
		const firstTitle = await b.until(async () => (await b.state(page)).presents >= 3, 30000, 10);
		assert.ok(firstTitle, 'the first title picture never came');
		t.diagnostic('navigation to the first title picture (after the opening movies): ' + (Date.now() - navigated) + ' ms');
		assert.ok(await b.toTheQuay(page, still[0]), "the canvas never showed kvtool render's last title picture");
		assert.ok((await b.shows(page, [still[1], still[2]], 3000)) >= 0, "the quay differs from kvtool render's");
		assert.strictEqual((await b.state(page)).scene, '-01.SCN');
	});

	await t.test("the keeper's greeting as kvtool renders it", async () => {
		await page.keyboard.down('ArrowRight');
		await page.keyboard.down(' ');
		const shown = await b.shows(page, greeting, 40000);
		await page.keyboard.up(' ');
		await page.keyboard.up('ArrowRight');
		assert.ok(shown >= 0, "the keeper's greeting differs from kvtool render's");
		const s = await b.state(page);
		assert.strictEqual(s.scene, 'MARKET.SCN');
		assert.strictEqual(s.vars[12], 1, 'the oil can was not taken on the way');
	});

	await t.test('Return cuts the greeting short and takes the first choice: the key', async () => {
		assert.ok(await b.until(async () => (await b.state(page)).choosing, 20000), 'the choices never showed');
		await b.press(page, 'Enter');
		const ended = await b.until(async () => {
			const s = await b.state(page);
			return s.vars[10] === 1 && s.dialogue !== 2 ? s : null;
		}, 30000);
		assert.ok(ended, 'the talk did not end with the key');
	});

	await t.test('through the gate to the lamp, the oil can chosen in the bag, the final movie, the end', async () => {
		const walkTo = async (check, ms) => {
			await page.keyboard.down('ArrowRight');
			const ok = await b.until(async () => check(await b.state(page)), ms);
			await page.keyboard.up('ArrowRight');
			return ok;
		};
		assert.ok(await walkTo((s) => s.scene === 'CLIFF.SCN', 30000), 'never reached the cliff');
		assert.ok(await walkTo((s) => s.scene === 'LIGHT.SCN', 30000), 'the gate did not open');
		assert.strictEqual((await b.state(page)).vars[0], 0, 'a rock hit her on the way');
		assert.ok(await walkTo((s) => s.heroX >= 320, 20000), 'never reached the lamp');
		// Tab opens the bag: Right three times goes from the first action to
		// the object row (the matches), once more to the oil can; Return
		// closes it.
		await b.press(page, 'Tab');
		await b.sleep(400);
		for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight']) {
			await b.press(page, key);
			await b.sleep(150);
		}
		await b.press(page, 'Enter');
		await b.sleep(300);
		let s = await b.state(page);
		assert.strictEqual(s.bagAction, 3);
		assert.strictEqual(s.bagObject, 1);
		await b.press(page, ' ');
		s = await b.until(async () => {
			const now = await b.state(page);
			return now.scene === 'END.SCN' ? now : null;
		}, 60000);
		assert.ok(s, 'the end never came');
		assert.strictEqual(s.vars[40], 1, 'the lamp is dark');
		assert.strictEqual(s.errors, 0);
		await b.sleep(300);
		await b.press(page, 'Enter');
		const said = await b.until(() => page.evaluate(() => document.getElementById('messages').textContent), 10000);
		assert.match(said || '', /The game has ended/);
		assert.doesNotMatch(said, /ERROR|Assertion/);
		assert.deepStrictEqual(pageErrors, []);
	});
});
