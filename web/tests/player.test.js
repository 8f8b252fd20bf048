// The player's layer on the page: the menu from the page's Menu button drawn
// over the frozen game and gone again with Escape, the keyboard's F5 too; a save from the menu with
// its picture, the options file and the autosave of a player who leaves,
// all in the browser's storage and found again after a reload, where the
// autosave starts the game where it was; the menu's Quit autosaves too.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const b = require('./browser');

let server, browser, dir, still;
b.suite('kv-web-player-', (s) => ({ server, browser, dir, still } = s));

async function inTheQuay(page) {
	await page.goto(server.url + '?play=sample');
	assert.ok(await b.toTheQuay(page, still[0]), 'the titles never passed');
	assert.ok((await b.shows(page, [still[1], still[2]], 3000)) >= 0, "the quay differs from kvtool render's");
}

const menuButton = (page) => page.$('#pad button[data-code="116"]');
const menuOpen = (page, open) => b.until(async () => (await b.state(page)).menu === open, 5000);

// Menu keys a moment apart: the menu reads what went down since its last look.
async function keys(page, list) {
	for (const key of list) {
		await b.press(page, key, 80);
		await b.sleep(120);
	}
}

test('the Menu button opens the menu over the frozen game; Escape gives the picture back', { timeout: 90000 }, async () => {
	const context = await browser.createBrowserContext();
	try {
		const page = await context.newPage();
		await inTheQuay(page);
		await (await menuButton(page)).click();
		assert.ok(await menuOpen(page, true), 'the Menu button did not open the menu');
		await b.sleep(300);
		const menu = await b.canvasRGB(page);
		const frozen = await b.state(page);
		if (process.env.KV_WEB_SHOTS) {
			await (await page.$('#canvas')).screenshot({ path: path.join(process.env.KV_WEB_SHOTS, 'menu.png') });
		}
		assert.ok(!menu.equals(still[1]) && !menu.equals(still[2]), 'the menu is not on the canvas');
		// The menu's panel, dark blue, covers most of the picture.
		let panel = 0;
		for (let i = 0; i < menu.length; i += 3) {
			if (menu[i] === 0 && menu[i + 1] === 0 && menu[i + 2] === 51) ++panel;
		}
		assert.ok(panel > (menu.length / 3) * 0.5, 'only ' + panel + ' pixels of the menu panel');
		// Frozen: no frame runs, the boat stops bobbing, Tessa stays.
		await b.sleep(800);
		const later = await b.state(page);
		assert.strictEqual(later.frameTime, frozen.frameTime, 'frames ran under the menu');
		assert.strictEqual(later.heroX, frozen.heroX);
		assert.ok((await b.canvasRGB(page)).equals(menu), 'the menu picture changed by itself');

		await b.press(page, 'Escape');
		assert.ok(await menuOpen(page, false), 'Escape did not close the menu');
		assert.ok((await b.shows(page, [still[1], still[2]], 3000)) >= 0, 'the quay did not come back whole');

		// The keyboard's F5 is the game's, not the browser's reload.
		const presents = (await b.state(page)).presents;
		await b.press(page, 'F5');
		assert.ok(await menuOpen(page, true), 'F5 did not open the menu');
		assert.ok((await b.state(page)).presents >= presents, 'the page was reloaded');
		await b.press(page, 'F5');
		assert.ok(await menuOpen(page, false), 'F5 did not close the menu');
	} finally {
		await context.close();
	}
});

// A file of the page's file system, or null.
async function fileBytes(page, file) {
	const b64 = await page.evaluate((f) => {
		if (!FS.analyzePath(f).exists) return null;
		const bytes = FS.readFile(f);
		let s = '';
		for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
		return btoa(s);
	}, file);
	return b64 === null ? null : Buffer.from(b64, 'base64');
}

const SAVES = '/saves/sample/';
const CONF = '/saves/config/kv/kv.conf';

test('a save from the menu with its picture, the options and the autosave kept over a reload', { timeout: 120000 }, async () => {
	const context = await browser.createBrowserContext();
	try {
		const page = await context.newPage();
		await inTheQuay(page);
		// Options: the music a step down, written at once.
		await (await menuButton(page)).click();
		assert.ok(await menuOpen(page, true));
		await keys(page, ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowLeft', 'Escape', 'Escape']);
		assert.ok(await menuOpen(page, false), 'the options did not close');
		const conf = (await fileBytes(page, CONF) || '').toString();
		assert.match(conf, /^music-volume = 90$/m);
		// Save, slot 1: the save and its sidecar.
		await (await menuButton(page)).click();
		assert.ok(await menuOpen(page, true));
		await keys(page, ['ArrowDown', 'Enter', 'Enter']);
		assert.ok(await menuOpen(page, false), 'the save did not close the menu');
		const names = await b.until(async () => {
			const n = await page.evaluate(() => kvPage.saveFiles());
			return n.length === 2 ? n : null;
		}, 5000);
		assert.deepStrictEqual(names, ['kavelto.001', 'kavelto.001.png']);
		const picture = path.join(dir, 'kavelto.001.png');
		fs.writeFileSync(picture, await fileBytes(page, SAVES + 'kavelto.001.png'));
		assert.strictEqual(execFileSync('identify', ['-format', '%w x %h', picture]).toString(), '160 x 120');
		const slot = await fileBytes(page, SAVES + 'kavelto.001');

		// A few steps on, then the page is left: the autosave has them.
		const from = (await b.state(page)).heroX;
		await page.keyboard.down('ArrowRight');
		assert.ok(await b.until(async () => (await b.state(page)).heroX > from + 40, 10000), 'she did not walk');
		await page.keyboard.up('ArrowRight');
		await b.sleep(300);
		const walked = await b.state(page);
		// Left for the page without ?play: it offers to continue.
		await page.goto(server.url);
		await page.waitForFunction(() => !document.getElementById('play-sample').disabled, { timeout: 20000 });
		const kept = await page.evaluate(() => kvPage.saveFilesOf('sample'));
		assert.deepStrictEqual(kept, ['kavelto.001', 'kavelto.001.png', 'kavelto.auto', 'kavelto.auto.png']);
		assert.ok((await fileBytes(page, SAVES + 'kavelto.001')).equals(slot), 'the slot changed over the reload');
		assert.strictEqual((await fileBytes(page, CONF)).toString(), conf);
		// The page offers them all for download once the game has its folder,
		// and Continue starts in the autosave.
		assert.ok(await page.$eval('#continue-sample', (e) => !e.hidden), 'no Continue after the autosave');
		await page.click('#continue-sample');
		const back = await b.until(async () => {
			const s = await b.state(page);
			return s.scene === '-01.SCN' && s.heroX === walked.heroX ? s : null;
		}, 20000);
		assert.ok(back, 'the autosave did not start where she was: ' + JSON.stringify(await b.state(page)));
		const links = await page.$$eval('#save-list a', (as) => as.map((a) => a.download));
		assert.deepStrictEqual(links, ['kavelto.001', 'kavelto.001.png', 'kavelto.auto', 'kavelto.auto.png']);

		// The menu's Quit, confirmed, autosaves again and ends the game.
		const mtime = () => page.evaluate((f) => FS.stat(f).mtime.getTime(), SAVES + 'kavelto.auto');
		const before = await mtime();
		await b.sleep(1100); // a later second for the file's time
		await (await menuButton(page)).click();
		assert.ok(await menuOpen(page, true));
		await keys(page, ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowUp', 'Enter']);
		const said = await b.until(() => page.$eval('#messages', (e) => e.textContent), 10000);
		assert.match(said || '', /The game has ended/);
		assert.ok((await mtime()) > before, 'Quit did not autosave');
	} finally {
		await context.close();
	}
});
