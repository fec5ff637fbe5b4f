#!/usr/bin/python3
# Second décodeur indépendant (zxing-cpp) : zbar ignore le FNC4 du Code 128, qui porte les
# lettres accentuées (Latin-1). Lit une image PGM (P5) et écrit le texte du code qu'elle porte.
# read_barcode et non read_barcodes : la version 1.4 de ce dernier s'arrête sur une assertion
# en fusionnant les lectures d'un même code 1D.
import sys

import numpy
import zxingcpp


def lire_pgm(chemin):
    with open(chemin, "rb") as f:
        octets = f.read()
    champs = []
    i = 0
    while len(champs) < 4:
        while octets[i : i + 1].isspace():
            i += 1
        if octets[i : i + 1] == b"#":
            while octets[i : i + 1] != b"\n":
                i += 1
            continue
        debut = i
        while not octets[i : i + 1].isspace():
            i += 1
        champs.append(octets[debut:i])
    if champs[0] != b"P5" or int(champs[3]) != 255:
        raise SystemExit("PGM P5 8 bits attendu")
    largeur, hauteur = int(champs[1]), int(champs[2])
    donnees = octets[i + 1 : i + 1 + largeur * hauteur]
    return numpy.frombuffer(donnees, dtype=numpy.uint8).reshape((hauteur, largeur))


resultat = zxingcpp.read_barcode(lire_pgm(sys.argv[1]))
if resultat is not None and resultat.valid:
    sys.stdout.buffer.write(resultat.text.encode("utf-8") + b"\n")
