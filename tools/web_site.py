#!/usr/bin/env python3
"""Puts together the browser game's site: only what a page loads, under names that carry their
content's hash (bingo.3f9a1c2e40.wasm), each with gzip and brotli copies beside it, the web app
manifest with the game's icons, the service worker that caches exactly this release, and the
start page that names them. The sounds travel in a pack of their own (sounds.HASH.data), fetched
after the first frame; the start page carries its index (each sound's place in the pack and how
long it plays), so the game knows its clips from the start and plays silently until they arrive. index.html, sw.js and bingo.webmanifest keep their names: they are
what a browser asks for first, and what tells it about a new release.

  web_site.py --build BUILD --page PAGE --sounds ASSETS --fonts FONTS --icons ICONS --texts DIR... --out SITE
"""
import argparse
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# The theme of the page and of the installed app: the game's night blue.
THEME = '#10203a'
FONT_FILES = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf']
ICON_SIZES = [48, 72, 96, 128, 144, 192, 256, 384, 512]
# What the first frame draws: the game's own texts are ASCII and a few signs; Latin-1 and the
# common punctuation cover most players' names. The full fonts follow after the first frame.
FIRST_FRAME_RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC),
                      (0x2122, 0x2122), (0x2190, 0x2193), (0x2713, 0x2714), (0xFFFD, 0xFFFD)]


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, dot, ext = name.rpartition('.')
    return f'{stem}.{content_hash(data)}.{ext}' if dot else f'{name}.{content_hash(data)}'


def game_characters(folders):
    """Every character beyond ASCII in the game's sources (its texts are written there)."""
    found = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for f in files:
                if f.endswith(('.cpp', '.h')):
                    with open(os.path.join(root, f), encoding='utf-8', errors='replace') as src:
                        found.update(c for c in src.read() if ord(c) > 0x7E and c != '\ufffd')
    return found


def subset_font(source, target, characters):
    codes = set()
    for first, last in FIRST_FRAME_RANGES:
        codes.update(range(first, last + 1))
    codes.update(ord(c) for c in characters)
    unicodes = ','.join(f'U+{c:04X}' for c in sorted(codes))
    subprocess.run(['pyftsubset', source, f'--unicodes={unicodes}', f'--output-file={target}',
                    '--layout-features=*', '--no-hinting', '--desubroutinize'], check=True)


SOUND_EXTENSIONS = ('.ogg', '.wav')
# Where the game finds its sounds in the browser's file system.
SOUND_FOLDER = '/assets'


def sound_seconds(data):
    """How long a WAV or Ogg (Vorbis or Opus) sound plays, from its headers and last page, the way
    the game's own probe reads it; None when the file is neither or is cut short."""
    if data[:4] == b'RIFF' and data[8:12] == b'WAVE':
        at, byte_rate = 12, 0
        while at + 8 <= len(data):
            kind, size = data[at:at + 4], struct.unpack_from('<I', data, at + 4)[0]
            body = at + 8
            if kind == b'fmt ' and size >= 16 and body + 16 <= len(data):
                _, _, rate, byte_rate, block_align = struct.unpack_from('<HHIIH', data, body)
                byte_rate = byte_rate or rate * block_align
            elif kind == b'data':
                return min(size, len(data) - body) / byte_rate if byte_rate else None
            at = body + size + (size & 1)
        return None
    if data[:4] != b'OggS' or len(data) < 27:
        return None
    first = 27 + data[26]
    packet = data[first:first + 19]
    if packet[:7] == b'\x01vorbis' and len(packet) >= 16:
        rate, pre_skip = struct.unpack_from('<I', packet, 12)[0], 0
    elif packet[:8] == b'OpusHead' and len(packet) >= 12:
        rate, pre_skip = 48000, struct.unpack_from('<H', packet, 10)[0]
    else:
        return None
    at = data.rfind(b'OggS', 0, len(data) - 13)
    while at >= 0:
        granule = struct.unpack_from('<q', data, at + 6)[0]
        if granule >= 0 and rate > 0:
            return max(0.0, (granule - pre_skip) / rate)
        at = data.rfind(b'OggS', 0, at)
    return None


def sound_pack(folder):
    """The sounds under folder as one pack, and its index: the path the game opens (under
    SOUND_FOLDER) -> [offset, size, seconds]. Files it cannot read stay out, said on stderr."""
    pack, index = bytearray(), {}
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for n in sorted(names):
            if not n.endswith(SOUND_EXTENSIONS):
                continue
            path = os.path.join(root, n)
            with open(path, 'rb') as f:
                data = f.read()
            seconds = sound_seconds(data)
            if seconds is None:
                print(f'web_site.py: leaving out {path}: not a sound the game plays', file=sys.stderr)
                continue
            name = SOUND_FOLDER + '/' + os.path.relpath(path, folder).replace(os.sep, '/')
            index[name] = [len(pack), len(data), round(seconds, 4)]
            pack += data
    return bytes(pack), index


def precompress(path):
    """path.gz and path.br beside the file, when they are smaller than it."""
    size = os.path.getsize(path)
    for suffix, command in (('.gz', ['gzip', '-9', '-n', '-k', '-f', path]),
                            ('.br', ['brotli', '-q', '11', '-k', '-f', path])):
        subprocess.run(command, check=True)
        if os.path.getsize(path + suffix) >= size:
            os.remove(path + suffix)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--build', required=True, help='the web build folder (bingo.js, bingo.wasm)')
    p.add_argument('--page', required=True, help='platform/web/page')
    p.add_argument('--sounds', required=True, help='the game\'s assets folder, whose sounds go into the pack')
    p.add_argument('--fonts', required=True, help='the folder of the DejaVu fonts')
    p.add_argument('--icons', required=True, help='the icons drawn from the game\'s art (icon-SIZE.png)')
    p.add_argument('--texts', nargs='+', required=True, help='source folders whose texts the first frame draws')
    p.add_argument('--out', required=True)
    a = p.parse_args()

    out = os.path.abspath(a.out)
    staging = out + '.new'
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(os.path.join(staging, 'fonts'))
    os.makedirs(os.path.join(staging, 'icons'))
    files = {}  # the name the page asks for -> the hashed name in the site

    def put(logical, data):
        name = hashed_name(logical, data)
        with open(os.path.join(staging, name), 'wb') as f:
            f.write(data)
        files[logical] = name
        return name

    def read(path):
        with open(path, 'rb') as f:
            return f.read()

    for name in ['bingo.js', 'bingo.wasm']:
        put(name, read(os.path.join(a.build, name)))
    pack, sounds = sound_pack(a.sounds)
    put('sounds.data', pack)
    for name in ['bingo-page.js', 'bingo-page.css']:
        put(name, read(os.path.join(a.page, name)))

    characters = game_characters(a.texts)
    with tempfile.TemporaryDirectory() as tmp:
        for font in FONT_FILES:
            source = os.path.join(a.fonts, font)
            put('fonts/' + font, read(source))
            first = os.path.join(tmp, font.replace('.ttf', '-First.ttf'))
            subset_font(source, first, characters)
            put('fonts/' + os.path.basename(first), read(first))

    icons = []
    for size in ICON_SIZES:
        name = put(f'icons/icon-{size}.png', read(os.path.join(a.icons, f'icon-{size}.png')))
        icons.append({'src': name, 'sizes': f'{size}x{size}', 'type': 'image/png', 'purpose': 'any'})
    icons.append({'src': files['icons/icon-512.png'], 'sizes': '512x512', 'type': 'image/png',
                  'purpose': 'maskable'})

    manifest = {
        'name': 'Bingo', 'short_name': 'Bingo', 'description': 'A 75-ball bingo game',
        'id': './', 'start_url': './', 'scope': './', 'display': 'fullscreen',
        'display_override': ['fullscreen', 'standalone'], 'orientation': 'landscape',
        'background_color': THEME, 'theme_color': THEME, 'icons': icons,
    }
    with open(os.path.join(staging, 'bingo.webmanifest'), 'w') as f:
        json.dump(manifest, f, indent=1)

    # One release: the hashes of everything it is made of.
    release = content_hash(''.join(sorted(files.values())).encode())
    with open(os.path.join(a.page, 'sw.js'), encoding='utf-8') as f:
        worker = f.read()
    worker = worker.replace("'@RELEASE@'", json.dumps(release))
    worker = worker.replace('[/* @FILES@ */]', json.dumps(sorted(files.values()) + ['bingo.webmanifest']))
    with open(os.path.join(staging, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(worker)

    with open(os.path.join(a.page, 'index.html'), encoding='utf-8') as f:
        page = f.read()
    for logical in ['bingo-page.css', 'bingo-page.js', 'bingo.js', 'bingo.wasm', 'fonts/DejaVuSans-First.ttf',
                    'fonts/DejaVuSans-Bold-First.ttf', 'icons/icon-192.png']:
        page = page.replace(f'"{logical}"', f'"{files[logical]}"')
    table = json.dumps({'release': release, 'files': files, 'sounds': sounds}, separators=(',', ':'))
    page = page.replace('<!-- @FILES@ -->', f'<script>window.bingoSite = {table};</script>')
    with open(os.path.join(staging, 'index.html'), 'w', encoding='utf-8') as f:
        f.write(page)

    for root, _, names in os.walk(staging):
        for n in names:
            precompress(os.path.join(root, n))

    # The finished site replaces the old one whole.
    old = out + '.old'
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(staging, out)
    shutil.rmtree(old, ignore_errors=True)
    print(f'web site: release {release}, {len(files)} files in {out}')


if __name__ == '__main__':
    sys.exit(main())
