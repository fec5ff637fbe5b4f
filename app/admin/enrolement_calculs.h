#pragma once

// Les règles de l'enrôlement et des lignes d'appareil qui ne dépendent d'aucune vue.

#include "model/administration.h"
#include "ui/tons.h"

#include <QString>

#include <chrono>
#include <optional>

// « Android », « iPhone ou iPad », « Windows », « Mac », « Linux » ; « Appareil » sinon
// (comparaison exacte, sensible à la casse).
QString libellePlateforme(const AppareilTerrain &appareil);

// La valeur du paramètre « serveur » du texte du QR ; rien quand il manque ou que le texte
// ne se lit pas comme une adresse.
std::optional<QString> serveurAnnonce(const Enrolement &enrolement);

// Vrai quand un téléphone ne peut pas joindre l'adresse : aucune, illisible, sans hôte, ou un
// hôte de la boucle locale (localhost, 127.0.0.0/8, ::1) ou 0.0.0.0.
bool estAdresseInjoignable(const std::optional<QString> &adresse);

// Un PIN de six caractères en deux groupes de trois ; tout autre tel quel.
QString formaterPin(const Enrolement &enrolement);

// « Valable encore 9 min 05 s ».
QString texteDecompte(std::chrono::microseconds restant);
// info dès 2 minutes, warn en dessous.
Ton tonDecompte(std::chrono::microseconds restant);

// Adresse d'exemple de l'avis d'adresse injoignable.
inline constexpr char16_t exempleAdresseLocale[] = u"http://192.168.1.20:8080";
