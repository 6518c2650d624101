// A static server for the built page: only the files of the build folder, on 127.0.0.1 unless
// told otherwise. Usage: node web/serve.mjs BUILD_FOLDER [PORT] [HOST]
import { createReadStream, realpathSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

export function startServer(folder, port = 8080, host = '127.0.0.1') {
  const root = realpathSync(folder);
  const server = createServer((req, res) => {
    let file;
    try {
      const url = new URL(req.url, 'http://localhost');
      const wanted = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
      file = realpathSync(path.join(root, path.normalize(wanted)));
      // Nothing outside the build folder, whatever the path or a link says.
      if (file !== root && !file.startsWith(root + path.sep)) throw new Error('outside');
      if (!statSync(file).isFile() || !TYPES[path.extname(file)]) throw new Error('not served');
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)], 'Cache-Control': 'no-cache' });
    if (req.method === 'HEAD') { res.end(); return; }
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder = 'build-web', port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  const server = await startServer(folder, Number(port), host);
  const { address, port: at } = server.address();
  console.log(`serving ${folder} on http://${address}:${at}/ (Ctrl-C stops)`);
}
