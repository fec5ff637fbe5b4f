#!/usr/bin/env python3
"""Génère l'icône du programme (runner/windows/ressources/tavelin.ico) depuis la marque.

Carré orange arrondi portant quatre tuiles 2 × 2 ; neuf tailles en 32 bits. Lancé une fois,
le fichier produit est versionné. Sans dépendance : BMP et PNG sont écrits à la main.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

TAILLES = [16, 20, 24, 32, 40, 48, 64, 128, 256]
ORANGE = (0xC2, 0x41, 0x0C)
BLANC = (0xFF, 0xFF, 0xFF)
CLAIR = (0xFD, 0xBA, 0x74)


def distance_rectangle_arrondi(px, py, x0, y0, x1, y1, rayon):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    bx, by = (x1 - x0) / 2 - rayon, (y1 - y0) / 2 - rayon
    qx, qy = abs(px - cx) - bx, abs(py - cy) - by
    dehors = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return dehors + min(max(qx, qy), 0.0) - rayon


def couverture(distance):
    return min(1.0, max(0.0, 0.5 - distance))


def formes(t):
    marge, ecart, rayon = 0.22 * t, 0.085 * t, 0.06 * t
    cote = (t - 2 * marge - ecart) / 2
    yield (0.0, 0.0, t, t, 0.28 * t, ORANGE)
    for ligne in range(2):
        for colonne in range(2):
            x0 = marge + colonne * (cote + ecart)
            y0 = marge + ligne * (cote + ecart)
            yield (x0, y0, x0 + cote, y0 + cote, rayon, BLANC if ligne == colonne else CLAIR)


def dessiner(t):
    """Pixels RGBA non prémultipliés, ligne du haut d'abord."""
    pixels = []
    liste = list(formes(t))
    for y in range(t):
        for x in range(t):
            px, py = x + 0.5, y + 0.5
            r = g = b = a = 0.0  # prémultiplié
            for x0, y0, x1, y1, rayon, (cr, cg, cb) in liste:
                c = couverture(distance_rectangle_arrondi(px, py, x0, y0, x1, y1, rayon))
                if c == 0.0:
                    continue
                r = cr / 255 * c + r * (1 - c)
                g = cg / 255 * c + g * (1 - c)
                b = cb / 255 * c + b * (1 - c)
                a = c + a * (1 - c)
            if a > 0:
                pixels.append((round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a * 255)))
            else:
                pixels.append((0, 0, 0, 0))
    return pixels


def bmp(t, pixels):
    entete = struct.pack("<IiiHHIIiiII", 40, t, 2 * t, 1, 32, 0, 0, 0, 0, 0, 0)
    couleurs = bytearray()
    for y in reversed(range(t)):
        for x in range(t):
            r, g, b, a = pixels[y * t + x]
            couleurs += bytes((b, g, r, a))
    ligne_masque = ((t + 31) // 32) * 4
    return entete + bytes(couleurs) + bytes(ligne_masque * t)


def png(t, pixels):
    brut = bytearray()
    for y in range(t):
        brut.append(0)
        for x in range(t):
            brut += bytes(pixels[y * t + x])

    def bloc(nom, donnees):
        return struct.pack(">I", len(donnees)) + nom + donnees + struct.pack(">I", zlib.crc32(nom + donnees))

    return (b"\x89PNG\r\n\x1a\n" + bloc(b"IHDR", struct.pack(">IIBBBBB", t, t, 8, 6, 0, 0, 0))
            + bloc(b"IDAT", zlib.compress(bytes(brut), 9)) + bloc(b"IEND", b""))


def main():
    sortie = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parents[2] / "runner" / "windows" / "ressources" / "tavelin.ico"
    images = []
    for t in TAILLES:
        pixels = dessiner(t)
        images.append((t, png(t, pixels) if t >= 256 else bmp(t, pixels)))
    entete = struct.pack("<HHH", 0, 1, len(images))
    position = 6 + 16 * len(images)
    repertoire = b""
    for t, donnees in images:
        cote = 0 if t >= 256 else t
        repertoire += struct.pack("<BBBBHHII", cote, cote, 0, 0, 1, 32, len(donnees), position)
        position += len(donnees)
    sortie.write_bytes(entete + repertoire + b"".join(d for _, d in images))
    print(sortie)


if __name__ == "__main__":
    main()
