#!/usr/bin/env bash
# Essais Windows sous wine : un préfixe wine neuf et un Xvfb pour toute la série ctest.
#   wine.sh preparer ETAT          crée le préfixe (dossier temporaire), lance Xvfb et wineserver
#   wine.sh nettoyer ETAT          arrête ce que preparer a lancé, efface le préfixe
#   wine.sh lancer ETAT EXE ARGS…  lance un exécutable Windows dans ce préfixe
#   wine.sh theme ETAT EXE         valeurs de thème posées par « wine reg add », puis le cas theme
# Code 77 : essai ignoré (wine ou Xvfb absent).
set -uo pipefail

action=${1:?action}
etat=${2:?fichier d’état}
shift 2

trouver_wine() {
  if command -v wine64 >/dev/null 2>&1; then command -v wine64
  elif [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64
  else return 1; fi
}
trouver_wineserver() {
  if [ -x /usr/lib/wine/wineserver64 ]; then echo /usr/lib/wine/wineserver64
  elif command -v wineserver >/dev/null 2>&1; then command -v wineserver
  else return 1; fi
}

environnement_wine() {
  export WINEARCH=win64 WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
  # Ni Mono ni Gecko : leur installation ouvrirait un dialogue qui bloque.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

charger_etat() {
  if [ ! -f "$etat" ]; then
    echo "préfixe wine absent ($etat) : essai ignoré (wine64 ou Xvfb manquant, voir runner-windows_prefixe_wine)"
    exit 77
  fi
  # shellcheck source=/dev/null
  . "$etat"
  export WINEPREFIX DISPLAY
  environnement_wine
  WINE=$(trouver_wine) || { echo "wine64 introuvable : essai ignoré"; exit 77; }
}

# Sortie dans un fichier puis recopiée : un processus wine laissé derrière ne retient pas ctest.
executer() {
  local journal
  journal=$(mktemp)
  timeout 240 "$WINE" "$@" >"$journal" 2>&1 </dev/null
  local code=$?
  cat "$journal"
  rm -f "$journal"
  return $code
}

# Ce qu'une série précédente a laissé (ctest interrompu avant son nettoyage) : Xvfb, wineserver
# et un préfixe de plusieurs centaines de Mo.
nettoyer_etat() {
  [ -f "$etat" ] || return 0
  # shellcheck source=/dev/null
  . "$etat"
  if WINESERVER=$(trouver_wineserver); then WINEPREFIX=$WINEPREFIX "$WINESERVER" -k 2>/dev/null; fi
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  case "$WINEPREFIX" in */tavelin-wine.*) rm -rf "$WINEPREFIX" ;; esac
  rm -f "$etat"
}

case "$action" in
preparer)
  WINE=$(trouver_wine) || { echo "wine64 introuvable : essais Windows ignorés (paquet wine64)"; exit 77; }
  WINESERVER=$(trouver_wineserver) || { echo "wineserver introuvable : essais Windows ignorés"; exit 77; }
  command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb introuvable : essais Windows ignorés (paquet xvfb)"; exit 77; }
  nettoyer_etat
  prefixe=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-wine.XXXXXX")
  # Assez grand pour une fenêtre de 2160 × 1350 sans qu’elle soit rognée.
  affichage=""
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    setsid Xvfb ":$n" -screen 0 3000x2000x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$pid" 2>/dev/null; then affichage=":$n"; break; fi
    kill "$pid" 2>/dev/null
  done
  if [ -z "$affichage" ]; then echo "aucun affichage Xvfb libre"; rm -rf "$prefixe"; exit 1; fi
  printf 'WINEPREFIX=%q\nDISPLAY=%q\nXVFB_PID=%q\n' "$prefixe" "$affichage" "$pid" >"$etat"
  export WINEPREFIX=$prefixe DISPLAY=$affichage
  environnement_wine
  debut=$(date +%s)
  # Serveur persistant (borné à 15 min), détaché de la sortie de ctest.
  setsid "$WINESERVER" -p900 </dev/null >/dev/null 2>&1
  "$WINE" wineboot --init </dev/null >"$prefixe/wineboot.log" 2>&1
  # Sans gestionnaire de fenêtres, une fenêtre « gérée » attend 2 s à chaque masquage.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null \
    >>"$prefixe/wineboot.log" 2>&1
  echo "préfixe wine $prefixe prêt en $(( $(date +%s) - debut )) s, affichage $affichage"
  [ -d "$prefixe/drive_c/windows/system32" ] || { cat "$prefixe/wineboot.log"; exit 1; }
  ;;

nettoyer)
  nettoyer_etat
  ;;

lancer)
  charger_etat
  executer "$@"
  ;;

theme)
  charger_etat
  exe=${1:?exe}
  cle='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
  echec=0
  verifier() {
    echo "== AppsUseLightTheme $1 : attendu $2"
    executer "$exe" theme "$2" || echec=1
  }
  executer reg delete "$cle" /v AppsUseLightTheme /f >/dev/null
  verifier absent rien
  executer reg add "$cle" /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null || exit 1
  verifier 0 sombre
  executer reg add "$cle" /v AppsUseLightTheme /t REG_DWORD /d 1 /f >/dev/null || exit 1
  verifier 1 clair
  # Une valeur d’un autre type ne se lit pas : rien n’est posé.
  executer reg add "$cle" /v AppsUseLightTheme /t REG_SZ /d 0 /f >/dev/null || exit 1
  verifier "texte" rien
  executer reg delete "$cle" /v AppsUseLightTheme /f >/dev/null
  exit $echec
  ;;

*)
  echo "action inconnue : $action"; exit 2 ;;
esac
