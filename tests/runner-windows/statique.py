#!/usr/bin/env python3
"""Vérifications statiques du programme Windows : en-tête PE et imports (objdump),
icône, manifeste et version (wrestool, icotool).

usage : statique.py DOSSIER_INSTALLATION VERSION NUMERO_BUILD
Code 77 quand un outil manque.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

INSTALLATION, VERSION, BUILD = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]
OBJDUMP = shutil.which("x86_64-w64-mingw32-objdump")
WRESTOOL = shutil.which("wrestool")
ICOTOOL = shutil.which("icotool")
GREFFONS = ["tavelin_fichiers.dll", "tavelin_stockage_securise.dll", "tavelin_impression.dll",
            "tavelin_ouverture.dll"]
RUNTIMES_MINGW = ["libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"]


def chemin(nom):
    return os.path.join(INSTALLATION, nom)


def objdump(nom):
    return subprocess.run([OBJDUMP, "-p", chemin(nom)], check=True, capture_output=True, text=True).stdout


def imports(sortie):
    """{dll en minuscules: [fonctions]} d'après la table d'import."""
    resultat, courante = {}, None
    for ligne in sortie.splitlines():
        if ligne.strip().startswith("DLL Name:"):
            courante = ligne.split(":", 1)[1].strip().lower()
            resultat[courante] = []
        elif ligne.startswith("The Export Tables") or ligne.startswith("PE File Base Relocations"):
            courante = None
        elif courante and (membre := re.match(r"^\s*[0-9a-f]+\s+\d+\s+(\S+)", ligne)):
            resultat[courante].append(membre.group(1))
    return resultat


def ressource(type_, nom=None, brut=False):
    commande = [WRESTOOL, "-x", f"--type={type_}"]
    if nom is not None:
        commande.append(f"--name={nom}")
    if brut:
        commande.append("--raw")
    commande.append(chemin("tavelin.exe"))
    return subprocess.run(commande, check=True, capture_output=True).stdout


def noeuds_version(donnees, debut=0, fin=None):
    """Arbre VS_VERSIONINFO : liste de (clé, valeur, enfants)."""
    fin = len(donnees) if fin is None else fin
    noeuds = []
    position = debut
    while position + 6 <= fin:
        longueur, longueur_valeur, genre = struct.unpack_from("<HHH", donnees, position)
        if longueur == 0:
            break
        bout = position + longueur
        i = position + 6
        cle_fin = i
        while donnees[cle_fin:cle_fin + 2] != b"\0\0":
            cle_fin += 2
        cle = donnees[i:cle_fin].decode("utf-16-le")
        i = (cle_fin + 2 + 3) & ~3
        if genre == 1:
            valeur = donnees[i:i + 2 * longueur_valeur].decode("utf-16-le").rstrip("\0")
            taille_valeur = 2 * longueur_valeur
        else:
            valeur = donnees[i:i + longueur_valeur]
            taille_valeur = longueur_valeur
        i = (i + taille_valeur + 3) & ~3
        noeuds.append((cle, valeur, noeuds_version(donnees, i, bout) if i < bout else []))
        position = (bout + 3) & ~3
    return noeuds


class Programme(unittest.TestCase):
    def test_en_tete_pe(self):
        sortie = objdump("tavelin.exe")
        self.assertIn("file format pei-x86-64", sortie)
        self.assertRegex(sortie, r"Magic\s+020b")
        self.assertRegex(sortie, r"Subsystem\s+00000002\s+\(Windows GUI\)")

    def test_imports(self):
        table = imports(objdump("tavelin.exe"))
        for dll in ["tavelin_moteur.dll"] + GREFFONS:
            self.assertIn(dll, table, "liée par import et chargée avec le programme")
        for dll in RUNTIMES_MINGW:
            self.assertNotIn(dll, table, "édition de liens statique")
        attendues = {
            "kernel32.dll": ["AttachConsole", "AllocConsole", "IsDebuggerPresent", "WideCharToMultiByte",
                             "LoadLibraryW", "GetProcAddress", "FreeLibrary"],
            "user32.dll": ["CreateWindowExW", "RegisterClassExW", "UnregisterClassW", "GetMessageW",
                           "MonitorFromPoint", "SetParent"],
            "shell32.dll": ["CommandLineToArgvW"],
            "ole32.dll": ["CoInitializeEx", "CoUninitialize"],
            "dwmapi.dll": ["DwmSetWindowAttribute"],
            "advapi32.dll": ["RegGetValueW"],
            "tavelin_moteur.dll": ["tavelinCreerControleurVue", "tavelinDpiMoniteur", "tavelinRegistrarGreffon",
                                   "tavelinApresProchaineImage", "tavelinResynchroniserSorties"],
        }
        for dll, fonctions in attendues.items():
            with self.subTest(dll=dll):
                self.assertIn(dll, table)
                for fonction in fonctions:
                    self.assertIn(fonction, table[dll])
        # Cherchée par son nom à la création de la fenêtre, jamais importée.
        for fonctions in table.values():
            self.assertNotIn("EnableNonClientDpiScaling", fonctions)

    def test_bibliotheques_sans_runtime_mingw(self):
        for nom in ["tavelin_moteur.dll"] + GREFFONS:
            with self.subTest(bibliotheque=nom):
                table = imports(objdump(nom))
                for dll in RUNTIMES_MINGW:
                    self.assertNotIn(dll, table)
                if nom in GREFFONS:
                    self.assertIn("tavelinRegistrarPublierCanal", table.get("tavelin_moteur.dll", []))

    def test_icone(self):
        liste = subprocess.run([WRESTOOL, "-l", chemin("tavelin.exe")], check=True, capture_output=True,
                               text=True).stdout
        self.assertRegex(liste, r"--type=14 --name=101 ")
        with tempfile.TemporaryDirectory() as dossier:
            ico = os.path.join(dossier, "tavelin.ico")
            with open(ico, "wb") as f:
                f.write(ressource(14, 101))
            images = subprocess.run([ICOTOOL, "-l", ico], check=True, capture_output=True, text=True).stdout
        lignes = [l for l in images.splitlines() if l.startswith("--icon")]
        self.assertEqual(len(lignes), 9)
        tailles = sorted(int(l.split("--width=")[1].split()[0]) for l in lignes)
        self.assertEqual(tailles, [16, 20, 24, 32, 40, 48, 64, 128, 256])
        for ligne in lignes:
            self.assertIn("--bit-depth=32", ligne)
            largeur = ligne.split("--width=")[1].split()[0]
            self.assertIn(f"--height={largeur} ", ligne + " ")

    def test_manifeste(self):
        racine = ET.fromstring(ressource(24, brut=True))
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "ws": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
              "c": "urn:schemas-microsoft-com:compatibility.v1"}
        niveau = racine.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns)
        self.assertIsNotNone(niveau)
        self.assertEqual(niveau.get("level"), "asInvoker")
        self.assertEqual(niveau.get("uiAccess"), "false")
        dpi = racine.find("v3:application/v3:windowsSettings/ws:dpiAwareness", ns)
        self.assertIsNotNone(dpi)
        self.assertEqual(dpi.text.strip(), "PerMonitorV2")
        systemes = [s.get("Id") for s in racine.findall("c:compatibility/c:application/c:supportedOS", ns)]
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", systemes)

    def test_version(self):
        (cle, fixe, enfants), = noeuds_version(ressource(16, brut=True))
        self.assertEqual(cle, "VS_VERSION_INFO")
        signature, _, fichier_ms, fichier_ls, produit_ms, produit_ls = struct.unpack_from("<6I", fixe)
        self.assertEqual(signature, 0xFEEF04BD)
        attendu = tuple(int(x) for x in VERSION.split(".")) + (int(BUILD),)
        for ms, ls in [(fichier_ms, fichier_ls), (produit_ms, produit_ls)]:
            self.assertEqual((ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), attendu)
        textes = {}
        for cle, _, tables in enfants:
            if cle == "StringFileInfo":
                for _, _, valeurs in tables:
                    textes.update({c: v for c, v, _ in valeurs})
        texte_version = f"{VERSION}+{BUILD}"
        self.assertEqual(textes, {
            "CompanyName": "Quorvane", "FileDescription": "Tavelin", "ProductName": "Tavelin",
            "InternalName": "tavelin", "OriginalFilename": "tavelin.exe",
            "FileVersion": texte_version, "ProductVersion": texte_version})


if __name__ == "__main__":
    manquants = [n for n, o in [("x86_64-w64-mingw32-objdump", OBJDUMP), ("wrestool", WRESTOOL),
                                ("icotool", ICOTOOL)] if not o]
    if manquants:
        print("outils absents : " + ", ".join(manquants) + " : essai ignoré (binutils-mingw-w64, icoutils)")
        sys.exit(77)
    unittest.main(verbosity=2)
