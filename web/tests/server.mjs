// A static server for the page tests, on 127.0.0.1 only, at a port the system picks.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize} from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.zip': 'application/zip', '.scr': 'application/octet-stream',
};

// Serves `root`, and `extra` (URL path -> bytes) besides. Resolves to {url, close}.
export function serve(root, extra = new Map()) {
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (path === '/') path = '/index.html';
    try {
      let body = extra.get(path);
      if (!body) {
        const file = normalize(join(root, path));
        if (!file.startsWith(normalize(root))) throw new Error('outside');
        body = await readFile(file);
      }
      response.writeHead(200, {'Content-Type': types[extname(path)] || 'application/octet-stream',
                               'Cache-Control': 'no-store'});
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
}
