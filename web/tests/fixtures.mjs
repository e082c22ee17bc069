// What the web tests make their runs from: event scripts, screen files, zips and the native snapshots.
import {inflateSync} from 'node:zlib';

// An event script with `ms` before every event and after the last, and `type TEXT` one key a character,
// as a person at the keys would go.
export function paced(events, ms = 40) {
  let out = '';
  for (const line of events.split('\n')) {
    if (line.startsWith('type ')) {
      for (const c of line.slice(5)) out += `wait ${ms}\nkey ${c === ' ' ? 'Space' : c}\n`;
    } else {
      out += `wait ${ms}\n${line}\n`;
    }
  }
  return out + `wait ${ms}\n`;
}

// A screen file: DOS lines.
export function screenFile(lines) {
  return lines.map((line) => line + '\r\n').join('');
}

// The colour indices and palette of a paletted 8-bit PNG, as the player's snapshots are written.
export function readPalettedPng(bytes) {
  let offset = 8;
  let width = 0, height = 0, depth = 0, type = 0;
  let palette = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const kind = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  if (type !== 3 || depth !== 8) throw new Error(`not a paletted 8-bit PNG (type ${type}, depth ${depth})`);
  const raw = inflateSync(Buffer.concat(data));
  const pixels = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const out = new Uint8Array(width);
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? out[x - 1] : 0, b = previous[x], c = x > 0 ? previous[x - 1] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = (row[x] + add) & 0xff;
    }
    pixels.set(out, y * width);
    previous = out;
  }
  return {width, height, pixels, palette};
}

// The RGB of every pixel of such a PNG, three bytes a pixel.
export function rgbOfPng(bytes) {
  const {width, height, pixels, palette} = readPalettedPng(bytes);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < pixels.length; ++i) palette.copy(rgb, i * 3, pixels[i] * 3, pixels[i] * 3 + 3);
  return {width, height, rgb};
}
