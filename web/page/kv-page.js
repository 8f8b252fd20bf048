// The page around kv.js: the canvas at a whole multiple of 320 x 240, the
// choice of game (the preloaded sample or the player's own folder, checked
// before it starts), the on-screen buttons, sound after the first gesture,
// the engine's messages on the page, and the saves in IndexedDB (/saves:
// the slots, their pictures, the autosave, and the options file under
// /saves/config), listed for download and taking uploads.
'use strict';

(function () {
	const SAVE_ROOT = '/saves';
	const COPY_ROOT = '/copy';
	const $ = (id) => document.getElementById(id);
	const canvas = $('canvas');

	// ---- Sound: browsers start an AudioContext only after a gesture. Every
	// context the game makes is kept and resumed at the next tap or key.
	const contexts = [];
	const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
	if (NativeAudioContext) {
		const Wrapped = function (options) {
			const ctx = new NativeAudioContext(options);
			contexts.push(ctx);
			return ctx;
		};
		Wrapped.prototype = NativeAudioContext.prototype;
		window.AudioContext = window.webkitAudioContext = Wrapped;
	}
	function resumeSound() {
		for (const ctx of contexts.splice(0).filter((c) => c.state !== 'closed')) {
			contexts.push(ctx);
			if (ctx.state === 'suspended') {
				ctx.resume();
			}
		}
		if (contexts.some((c) => c.state === 'running')) {
			$('sound-note').textContent = 'Sound is on.';
		}
	}
	for (const type of ['pointerdown', 'keydown', 'touchend']) {
		window.addEventListener(type, resumeSound, true);
	}

	// ---- The canvas: the largest whole multiple of 320 x 240 that fits the
	// window above the button row, at least 1. A property of the page, not
	// the canvas's own style, which SDL's video mode clears.
	function fitCanvas() {
		const below = $('pad').offsetHeight + 40;
		const scale = Math.max(1, Math.floor(Math.min((window.innerWidth - 16) / 320, (window.innerHeight - below) / 240)));
		document.documentElement.style.setProperty('--scale', String(scale));
	}
	window.addEventListener('resize', fitCanvas);
	fitCanvas();

	// ---- What the engine says: errors, warnings and fatal checks on the page.
	function classify(line) {
		if (line.startsWith('ERROR: ')) return 'error';
		if (line.startsWith('WARNING: ')) return 'warning';
		if (line.startsWith('Assertion failed: ') || line.startsWith('while reading ')) return 'fatal';
		return null;
	}
	function say(text, kind) {
		const p = document.createElement('div');
		p.className = kind;
		p.textContent = text;
		$('messages').appendChild(p);
	}
	function printErr(text) {
		console.warn(text);
		say(text, classify(text) || 'note');
	}

	// ---- Saves: the game's save folder, kept in IndexedDB.
	let saveDir = null;
	let syncing = null;
	let dirty = false;
	function syncSaves() {
		if (syncing) {
			dirty = true;
			return syncing;
		}
		syncing = new Promise((resolve) => {
			FS.syncfs(false, (err) => {
				if (err) say('Saving to the browser failed: ' + err, 'error');
				resolve();
			});
		}).then(() => {
			syncing = null;
			listSaves();
			if (dirty) {
				dirty = false;
				return syncSaves();
			}
		});
		return syncing;
	}
	// The files of a save folder (the game's own by default), unsorted.
	function saveFiles(dir = saveDir) {
		if (!dir) return [];
		try {
			return FS.readdir(dir).filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat(dir + '/' + n).mode));
		} catch (e) {
			return [];
		}
	}
	let listed = '';
	function listSaves() {
		const names = saveFiles().sort();
		const key = names.map((n) => n + ':' + FS.stat(saveDir + '/' + n).mtime.getTime()).join(',');
		if (key === listed) return;
		listed = key;
		const list = $('save-list');
		list.textContent = names.length ? '' : 'none yet';
		for (const name of names) {
			const a = document.createElement('a');
			a.textContent = name;
			a.href = URL.createObjectURL(new Blob([FS.readFile(saveDir + '/' + name)]));
			a.download = name;
			list.appendChild(a);
		}
	}
	$('save-input').addEventListener('change', async (ev) => {
		if (!saveDir) {
			say('Start a game first: its saves go to its own folder.', 'note');
			return;
		}
		for (const file of ev.target.files) {
			// A plain file name only: nothing outside the save folder.
			const name = file.name.replace(/[\/\\]/g, '_');
			FS.writeFile(saveDir + '/' + name, new Uint8Array(await file.arrayBuffer()));
			say('Uploaded ' + name + ' (load it from the menu, or with L at its slot).', 'note');
		}
		ev.target.value = '';
		await syncSaves();
	});
	// Files of the save folder into IndexedDB in one transaction issued now,
	// without the round trips of a whole sync (which reads what IndexedDB
	// holds first): a closing page has no time for them, and a transaction
	// left to commit by itself is dropped with the page; one told to commit
	// now is kept.
	function storeAtOnce(names) {
		const db = IDBFS.dbs[SAVE_ROOT];
		if (!db) return;
		const tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
		const store = tx.objectStore(IDBFS.DB_STORE_NAME);
		for (const path of [saveDir, ...names.map((n) => saveDir + '/' + n)]) {
			if (!FS.analyzePath(path).exists) continue;
			IDBFS.loadLocalEntry(path, (err, entry) => err || IDBFS.storeRemoteEntry(store, path, entry, () => {}));
		}
		if (tx.commit) tx.commit();
	}

	// The engine's saves end with fsync, which in this build waits for a whole
	// copy of the mount into IndexedDB: inside the game's loop that makes a
	// save durable at once, but called from the page, outside the loop, the
	// save must not wait. For that moment the mount has no copy to make (the
	// wait ends at once), and storeAtOnce stores the files.
	function autosaveNow() {
		const syncfs = IDBFS.syncfs;
		IDBFS.syncfs = undefined;
		try {
			Module._kv_web_autosave();
		} catch (e) {
			// a game that stopped on a fatal check has nothing to save
		} finally {
			IDBFS.syncfs = syncfs;
		}
	}

	// A player who leaves the page (closes it, reloads it, or turns to another
	// tab or app, after which a phone may end it unasked) gets the autosave
	// that quitting makes on the desktop, stored at once.
	function leaving() {
		if (!saveDir) return;
		if (!hasEnded) autosaveNow();
		storeAtOnce(['kavelto.auto', 'kavelto.auto.png']);
		syncSaves();
	}
	window.addEventListener('pagehide', leaving);
	document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && leaving());

	// ---- The on-screen buttons send the keys they show.
	function sendKey(type, button) {
		const ev = new KeyboardEvent(type, { key: button.dataset.key, bubbles: true, cancelable: true });
		const code = Number(button.dataset.code);
		Object.defineProperty(ev, 'keyCode', { get: () => code });
		Object.defineProperty(ev, 'which', { get: () => code });
		document.dispatchEvent(ev);
	}
	for (const button of document.querySelectorAll('#pad button')) {
		const up = (ev) => {
			if (!button.classList.contains('held')) return;
			button.classList.remove('held');
			sendKey('keyup', button);
			ev.preventDefault();
		};
		button.addEventListener('pointerdown', (ev) => {
			button.setPointerCapture(ev.pointerId);
			button.classList.add('held');
			sendKey('keydown', button);
			ev.preventDefault();
		});
		button.addEventListener('pointerup', up);
		button.addEventListener('pointercancel', up);
		button.addEventListener('lostpointercapture', up);
	}

	// ---- Starting a game.
	let started = false;
	function start(dataPath, musicPath, saveName, load) {
		if (started) return;
		started = true;
		saveDir = SAVE_ROOT + '/' + saveName;
		try {
			FS.mkdir(saveDir);
		} catch (e) {
			// already there from an earlier visit
		}
		listSaves();
		$('start').hidden = true;
		canvas.focus();
		setInterval(syncSaves, 1000);
		window.kvPage.startedAt = performance.now();
		const args = ['--datapath=' + dataPath, '--musicpath=' + musicPath, '--savepath=' + saveDir];
		if (load) args.push('--load=' + load);
		callMain(args);
	}
	$('play-sample').addEventListener('click', () => start('/sample/DATA', '/sample/MUSIC', 'sample'));
	$('continue-sample').addEventListener('click', () => start('/sample/DATA', '/sample/MUSIC', 'sample', 'auto'));

	// ---- The player's copy: its files, found under a folder named DATA
	// (any case) and its sibling MUSIC, copied into memory at /copy.
	const STARTUP_FILES = [
		{ what: 'the startup scene', any: ['SCN/-01.SCN', 'SCN/_01.SCN'], needed: true },
		{ what: 'the global sprites', any: ['kavelto.spr'], needed: true },
		{ what: 'the global pictures', any: ['kavelto.wgp'], needed: true },
		{ what: 'the overlays', any: ['kavelto.ovr'], needed: false },
		{ what: 'the title pictures', all: ['wgp/title.bmp', 'wgp/title1.bmp', 'wgp/title2.bmp'], needed: false },
		{ what: 'the opening movies', all: ['DATA/LOGO.AVI', 'DATA/INTRO.AVI'], needed: false },
		{ what: 'the final movie', all: ['DATA/FINAL.AVI'], needed: false },
	];
	const TRACKS = [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12].map((n) => 'track' + String(n).padStart(2, '0') + '.ogg');

	// [{path: 'DATA/SCN/-01.SCN' relative to the copy's top, file}] from a
	// list of files with their folder paths.
	function underTop(entries) {
		const out = [];
		for (const { path, file } of entries) {
			const parts = path.split('/').filter(Boolean);
			const i = parts.findIndex((p) => /^(data|music)$/i.test(p));
			if (i < 0) continue;
			out.push({ path: parts.slice(i).join('/'), file });
		}
		return out;
	}

	// What the copy lacks, as lines, and whether it can start at all.
	function checkCopy(files) {
		const have = new Set(files.map((f) => f.path.toLowerCase()));
		const inData = (p) => have.has(('DATA/' + p).toLowerCase());
		const lines = [];
		let canStart = files.some((f) => /^data\//i.test(f.path));
		if (!canStart) {
			lines.push({ text: 'No DATA folder in what you chose: choose the folder that holds DATA and MUSIC.', missing: true });
		}
		for (const item of STARTUP_FILES) {
			const lacking = item.any ? (item.any.some(inData) ? [] : [item.any.join(' or ')]) : item.all.filter((p) => !inData(p));
			if (lacking.length) {
				lines.push({ text: 'Missing ' + item.what + ': DATA/' + lacking.join(', DATA/') + (item.needed ? ' (the game cannot start without it)' : ''), missing: true });
				if (item.needed) canStart = false;
			}
		}
		const tracks = TRACKS.filter((t) => !have.has(('MUSIC/' + t).toLowerCase()));
		if (tracks.length) {
			lines.push({ text: 'Missing music tracks (those scenes play without music): MUSIC/' + tracks.join(', MUSIC/'), missing: true });
		}
		if (!lines.length) lines.push({ text: 'Everything the game starts with is there.', missing: false });
		return { lines, canStart };
	}

	async function copyIntoMemory(files) {
		let bytes = 0;
		for (const { path, file } of files) {
			const full = COPY_ROOT + '/' + path;
			const dir = full.slice(0, full.lastIndexOf('/'));
			FS.mkdirTree(dir);
			FS.writeFile(full, new Uint8Array(await file.arrayBuffer()));
			bytes += file.size;
		}
		return bytes;
	}

	async function chooseCopy(entries) {
		if (started) return;
		const files = underTop(entries);
		const box = $('copy-check');
		box.hidden = false;
		box.textContent = '';
		const { lines, canStart } = checkCopy(files);
		for (const line of lines) {
			const p = document.createElement('p');
			p.textContent = line.text;
			if (line.missing) p.className = 'missing';
			box.appendChild(p);
		}
		if (!canStart) return;
		const total = files.reduce((n, f) => n + f.file.size, 0);
		const go = document.createElement('button');
		go.id = 'play-copy';
		go.type = 'button';
		go.textContent = 'Start your copy (' + (total / 1048576).toFixed(1) + ' MB into memory)';
		go.addEventListener('click', async () => {
			go.disabled = true;
			await copyIntoMemory(files);
			start(COPY_ROOT + '/' + files.find((f) => /^data\//i.test(f.path)).path.split('/')[0],
				COPY_ROOT + '/' + ((files.find((f) => /^music\//i.test(f.path)) || { path: 'MUSIC/' }).path.split('/')[0]), 'copy');
		});
		box.appendChild(go);
	}

	$('copy-input').addEventListener('change', (ev) => {
		chooseCopy(Array.from(ev.target.files, (file) => ({ path: file.webkitRelativePath || file.name, file })));
	});

	// Drag and drop of a folder: its entries walked to the files.
	async function entryFiles(entry, prefix, out) {
		if (entry.isFile) {
			const file = await new Promise((ok, fail) => entry.file(ok, fail));
			out.push({ path: prefix + entry.name, file });
		} else if (entry.isDirectory) {
			const reader = entry.createReader();
			for (;;) {
				const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
				if (!batch.length) break;
				for (const e of batch) await entryFiles(e, prefix + entry.name + '/', out);
			}
		}
	}
	const startBox = $('start');
	startBox.addEventListener('dragover', (ev) => {
		ev.preventDefault();
		startBox.classList.add('dragging');
	});
	startBox.addEventListener('dragleave', () => startBox.classList.remove('dragging'));
	startBox.addEventListener('drop', async (ev) => {
		ev.preventDefault();
		startBox.classList.remove('dragging');
		const out = [];
		for (const item of ev.dataTransfer.items) {
			const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
			if (entry) await entryFiles(entry, '', out);
		}
		chooseCopy(out);
	});

	let hasEnded = false;
	function ended(status) {
		if (hasEnded) return;
		hasEnded = true;
		say(status === 0 ? 'The game has ended. Reload the page to play again.' : 'The game stopped (status ' + status + '). Reload the page to play again.', status === 0 ? 'note' : 'fatal');
		if (saveDir) syncSaves();
	}

	// ---- The module kv.js fills in.
	window.Module = {
		canvas,
		print: (text) => console.log(text),
		printErr,
		preRun: [
			() => {
				FS.mkdir(SAVE_ROOT);
				FS.mount(IDBFS, {}, SAVE_ROOT);
				// The options file (kv/kv.conf) is kept with the saves.
				ENV.XDG_CONFIG_HOME = SAVE_ROOT + '/config';
				addRunDependency('saves');
				FS.syncfs(true, (err) => {
					if (err) say('The browser keeps no saves here: ' + err, 'warning');
					removeRunDependency('saves');
				});
			},
		],
		onRuntimeInitialized: () => {
			$('loading').hidden = true;
			$('play-sample').disabled = false;
			$('continue-sample').hidden = !FS.analyzePath(SAVE_ROOT + '/sample/kavelto.auto').exists;
			// ?play=sample starts it; &load=auto or &load=N in that save.
			const query = new URLSearchParams(location.search);
			const load = query.get('load');
			if (query.get('play') === 'sample') {
				start('/sample/DATA', '/sample/MUSIC', 'sample', /^(auto|[1-9][0-9]{0,2})$/.test(load || '') ? load : null);
			}
		},
		// main_web.cpp calls it when the game ends (0) or cannot start (1).
		kvEnded: ended,
		// Every exit comes here, a fatal check's too; but so does the return
		// of main's first sleep (status 0) while the game goes on.
		quit: (status, toThrow) => {
			if (status !== 0) ended(status);
			throw toThrow;
		},
		onAbort: (what) => say('The game stopped: ' + what, 'fatal'),
	};

	// What the page's tests read.
	window.kvPage = {
		// A direct call: ccall would hand back a promise while the game sleeps.
		state: () => (started ? JSON.parse(UTF8ToString(Module._kv_web_state())) : {}),
		flushSaves: () => syncSaves(),
		saveFiles: () => saveFiles(),
		saveFilesOf: (game) => saveFiles(SAVE_ROOT + '/' + game).sort(),
		startedAt: null,
	};
})();
