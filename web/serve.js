// A static file server for the browser build, on 127.0.0.1 only:
// node web/serve.js FOLDER [PORT] (PORT 0 picks a free one). Also the
// server of the page's tests (require('./serve').serve).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
	'.html': 'text/html; charset=utf-8',
	'.js': 'text/javascript; charset=utf-8',
	'.css': 'text/css; charset=utf-8',
	'.wasm': 'application/wasm',
	'.data': 'application/octet-stream',
	'.png': 'image/png',
};

// Resolves with the listening server; files outside root are never served.
function serve(root, port) {
	const top = path.resolve(root);
	const server = http.createServer((req, res) => {
		let rel;
		try {
			rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
		} catch (e) {
			res.writeHead(400).end();
			return;
		}
		const file = path.join(top, rel.endsWith('/') ? rel + 'index.html' : rel);
		if (file !== top && !file.startsWith(top + path.sep)) {
			res.writeHead(403).end();
			return;
		}
		fs.readFile(file, (err, body) => {
			if (err) {
				res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
				return;
			}
			res.writeHead(200, {
				'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
				'Cache-Control': 'no-cache',
			});
			res.end(body);
		});
	});
	return new Promise((resolve, reject) => {
		server.once('error', reject);
		server.listen(port, '127.0.0.1', () => resolve(server));
	});
}

module.exports = { serve };

if (require.main === module) {
	const root = process.argv[2] || 'build-web';
	serve(root, Number(process.argv[3] || 8125)).then((s) => {
		console.log('Serving ' + root + ' on http://127.0.0.1:' + s.address().port + '/ (Ctrl+C ends)');
	});
}
