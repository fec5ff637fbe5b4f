/*
 * Turns loosely typed JSON values into Qt values. The same rules are written twice, over nlohmann
 * values held in memory and over simdjson elements of a parsed reply, and both lean on the same
 * text parsers and on texteDecimal. LecteurJson sits on top: its methods find a key through
 * operator[], which moves a cursor, then hand the element to a free reader. What cannot be read
 * becomes nothing or a default, while required reads end in echouer, which throws ErreurFormat.
 * Short reply strings share per-thread blocks of memory.
 */
#include "model/lecteur_json.h"

#include <charconv>
#include <cmath>
#include <limits>

// message_ is declared before utf8_, so it is initialised first; utf8_ must read message_, since
// the parameter has been moved from. The UTF-8 copy lets what() return a pointer that lives as
// long as the exception.
ErreurFormat::ErreurFormat(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

double Nombre::enDouble() const
{
    return estEntier() ? double(std::get<qint64>(valeur)) : std::get<double>(valeur);
}

namespace {

const Json &objetVide()
{
    // One object for the whole run, so the reference lireCarte returns for a non-object stays
    // valid after the call.
    static const Json valeur = Json::object();
    return valeur;
}

bool estChiffre(QChar c)
{
    // ASCII digits only, where QChar::isDigit would take other scripts too; analyserEntier
    // subtracts '0' from the code and relies on this.
    return c >= u'0' && c <= u'9';
}

// Signe facultatif puis chiffres décimaux, rien d'autre ; rien en cas de dépassement.
std::optional<qint64> analyserEntier(QStringView t)
{
    qsizetype i = 0;
    bool negatif = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negatif = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    // Accumulé en négatif pour atteindre -2^63.
    qint64 v = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < t.size(); ++i) {
        if (!estChiffre(t[i]))
            return std::nullopt;
        const int c = t[i].unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. Division truncates
        // towards zero, which gives the exact lower bound for v. With v = -922337203685477580,
        // digit 8 gives that same bound and passes, reaching -2^63; digit 9 gives
        // -922337203685477579 and is refused.
        if (v < (min + c) / 10)
            return std::nullopt;
        v = v * 10 - c;
    }
    if (!negatif) {
        // -2^63 has no positive counterpart, so 9223372036854775808 is refused while
        // -9223372036854775808 is accepted.
        if (v == min)
            return std::nullopt;
        v = -v;
    }
    return v;
}

// Décimal : signe, chiffres avec un point facultatif, exposant facultatif. Rien pour
// ce qui ne tient pas dans un double fini.
std::optional<double> analyserDecimal(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    const qsizetype debutMantisse = i;
    qsizetype chiffres = 0;
    while (i < t.size() && estChiffre(t[i]))
        ++i, ++chiffres;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && estChiffre(t[i]))
            ++i, ++chiffres;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not. From here on t
    // is not empty, which the t[0] at the end needs.
    if (chiffres == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype exposant = 0;
        while (i < t.size() && estChiffre(t[i]))
            ++i, ++exposant;
        if (exposant == 0)
            return std::nullopt;
    }
    // The grammar is checked by hand because from_chars would accept "inf" and "nan", stop quietly
    // at trailing characters and refuse a leading plus. 1e400 passes the grammar and is refused
    // below by the range error.
    if (i != t.size())
        return std::nullopt;
    // Que de l'ASCII à ce stade.
    const std::string ascii = t.mid(debutMantisse).toLatin1().toStdString();
    double v = 0;
    const auto [fin, erreur] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (erreur != std::errc() || fin != ascii.data() + ascii.size() || !std::isfinite(v))
        return std::nullopt;
    return t[0] == u'-' ? -v : v;
}

// Forme la plus courte qui se relit à l'identique ; toujours une partie décimale,
// un exposant pour les très grands et très petits nombres.
QString texteDecimal(double v)
{
    char tampon[64];
    // Without a precision, to_chars gives the fewest digits that read back to the same value:
    // 1234.5 becomes "1.2345e+03". The rest only rearranges those digits.
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::scientific);
    if (erreur != std::errc())
        return QStringLiteral("NaN");
    std::string_view s(tampon, std::size_t(fin - tampon));
    std::string signe;
    if (!s.empty() && s.front() == '-') {
        signe = "-";
        s.remove_prefix(1);
    }
    if (s == "inf")
        return QString::fromLatin1(signe + "Infinity");
    if (s == "nan")
        return QStringLiteral("NaN");
    const std::size_t e = s.find('e');
    std::string chiffres;
    for (char c : s.substr(0, e))
        if (c != '.')
            chiffres += c;
    int exposant = 0;
    // from_chars rejects a plus sign on integers, hence the extra character skipped; leading zeros
    // do no harm, "+03" gives 3.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exposant);
    std::string r = signe;
    const int n = int(chiffres.size());
    // Plain notation from 1e-6 up to, but not including, 1e21. 1234.5 has digits 12345 and
    // exponent 3, so the point goes after 4 digits; 0.00125 has exponent -3 and avant -2, so two
    // zeros precede 125; 100 has the single digit 1 and avant 3, padded to 100.0. Outside that
    // range, 1.5e-7 keeps its exponent.
    if (exposant >= -6 && exposant < 21) {
        const int avant = exposant + 1; // chiffres avant la virgule
        if (avant <= 0)
            r += "0." + std::string(std::size_t(-avant), '0') + chiffres;
        else if (avant >= n)
            r += chiffres + std::string(std::size_t(avant - n), '0') + ".0";
        else
            r += chiffres.substr(0, std::size_t(avant)) + "." + chiffres.substr(std::size_t(avant));
    } else {
        r += chiffres.substr(0, 1);
        if (n > 1)
            r += "." + chiffres.substr(1);
        r += exposant < 0 ? "e-" : "e+";
        r += std::to_string(std::abs(exposant));
    }
    return QString::fromLatin1(r);
}

QString texteJson(const std::string &s)
{
    return versQString(s);
}

// Un nombre écrit en texte : entier s'il se lit ainsi, sinon décimal, sinon rien.
std::optional<Nombre> nombreDuTexte(const QString &texte)
{
    // Integer first, so "2" stays an integer and "2.0" a decimal; 9223372036854775808 overflows
    // the integer reader and falls through to a double.
    const QString t = texte.trimmed();
    if (const auto e = analyserEntier(t))
        return Nombre::entier(*e);
    if (const auto d = analyserDecimal(t))
        return Nombre::decimal(*d);
    return std::nullopt;
}

} // namespace

std::optional<qint64> lireEntier(const Json &valeur)
{
    switch (valeur.type()) {
    case Json::value_t::number_integer:
        return valeur.get<qint64>();
    // nlohmann's parser stores non-negative integers as unsigned, so ordinary positive values come
    // this way; above 2^63 - 1 they are refused, not wrapped.
    case Json::value_t::number_unsigned: {
        const auto v = valeur.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    case Json::value_t::number_float: {
        // 2.9 gives 2 and -2.9 gives -2. The negated test below also refuses NaN, for which both
        // comparisons are false.
        const double t = std::trunc(valeur.get<double>());
        // 2^63 est exact en double ; tout ce qui est hors de [-2^63, 2^63) est refusé
        // avant la conversion (qui serait indéfinie).
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            return std::nullopt;
        return qint64(t);
    }
    case Json::value_t::string:
        return analyserEntier(texteJson(valeur.get_ref<const std::string &>()).trimmed());
    default:
        // Les autres formes texte (true, listes, objets) ne sont jamais des entiers.
        return std::nullopt;
    }
}

std::optional<Nombre> lireNombre(const Json &valeur)
{
    switch (valeur.type()) {
    case Json::value_t::null:
        return std::nullopt;
    case Json::value_t::number_integer:
        return Nombre::entier(valeur.get<qint64>());
    case Json::value_t::number_unsigned: {
        const auto v = valeur.get<std::uint64_t>();
        // Unlike lireEntier, a value too large for qint64 is kept, as a double that may lose its
        // low digits.
        if (v > std::uint64_t(std::numeric_limits<qint64>::max()))
            return Nombre::decimal(double(v));
        return Nombre::entier(qint64(v));
    }
    case Json::value_t::number_float:
        return Nombre::decimal(valeur.get<double>());
    case Json::value_t::string:
        return nombreDuTexte(texteJson(valeur.get_ref<const std::string &>()));
    default:
        return std::nullopt;
    }
}

std::optional<QString> lireTexte(const Json &valeur)
{
    // Null is filtered out first because texteBrut would turn it into the text "null".
    if (valeur.is_null())
        return std::nullopt;
    return texteBrut(valeur);
}

QString texteBrut(const Json &valeur)
{
    switch (valeur.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::string:
        return texteJson(valeur.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return valeur.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(valeur.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(valeur.get<quint64>());
    case Json::value_t::number_float:
        return texteDecimal(valeur.get<double>());
    default:
        return versQString(valeur.dump());
    }
}

std::optional<QDateTime> lireDate(const Json &valeur)
{
    if (!valeur.is_string())
        return std::nullopt;
    const std::string &texte = valeur.get_ref<const std::string &>();
    if (texte.empty())
        return std::nullopt;
    return analyserDate(std::string_view(texte));
}

const Json &lireCarte(const Json &valeur)
{
    // Returns the argument itself, not a copy, so the result lives no longer than valeur; the
    // overload deleted in the header keeps temporaries out.
    return valeur.is_object() ? valeur : objetVide();
}

ListeCartes lireListeCartes(const Json &valeur)
{
    ListeCartes resultat;
    if (valeur.is_array()) {
        resultat.reserve(valeur.size());
        // Elements that are not objects are skipped without error, so positions in the result may
        // differ from those in the list. The references point into valeur.
        for (const Json &e : valeur)
            if (e.is_object())
                resultat.push_back(std::cref(e));
    }
    return resultat;
}

QStringList lireListeTextes(const Json &valeur)
{
    if (valeur.is_null())
        return {};
    if (!valeur.is_array())
        throw ErreurFormat(QStringLiteral("liste de textes attendue, reçu : %1").arg(texteBrut(valeur).left(80)));
    QStringList resultat;
    resultat.reserve(qsizetype(valeur.size()));
    for (const Json &e : valeur)
        resultat.append(texteBrut(e));
    return resultat;
}

// --- Les mêmes lecteurs sur un élément d'une réponse ------------------------------------

namespace {

using Genre = simdjson::dom::element_type;

std::int64_t int64De(simdjson::dom::element v)
{
    return valeurDe<std::int64_t>(v);
}
std::uint64_t uint64De(simdjson::dom::element v)
{
    return valeurDe<std::uint64_t>(v);
}
double doubleDe(simdjson::dom::element v)
{
    return valeurDe<double>(v);
}
std::string_view texteDe(simdjson::dom::element v)
{
    return valeurDe<std::string_view>(v);
}

// Une page du registre porte des dizaines de milliers de textes courts : ils sont convertis
// à la suite les uns des autres dans des blocs partagés, une allocation par bloc plutôt
// qu'une par champ. Chaque texte tient une référence sur son bloc, qui part avec le dernier
// d'entre eux ; un texte qu'on modifie s'en détache, comme tout QString partagé.
// Les références d'un bloc sont prises d'avance, en une fois (un bloc ne peut pas tenir plus
// de textes que la moitié de ses unités, zéro final compris) ; celles qui n'ont pas servi sont
// rendues quand le bloc est plein : pas d'opération atomique par texte.
class BlocsTextes {
public:
    BlocsTextes() = default;
    BlocsTextes(const BlocsTextes &) = delete;
    BlocsTextes &operator=(const BlocsTextes &) = delete;
    ~BlocsTextes() { lacher(); }

    QString convertir(std::string_view utf8)
    {
        const auto n = qsizetype(utf8.size());
        // Texts over 256 bytes get their own allocation; the limit also means that a fresh block
        // of 8192 units has room for any text that reaches it, terminator included.
        if (n == 0 || n > longueurMax)
            return versQString(utf8);
        // Autant d'unités UTF-16 au plus que d'octets UTF-8, plus le zéro final.
        if (libre_ < n + 1 || reserve_ == 0)
            nouveauBloc();
        char16_t *debut = suite_;
        const qsizetype unites = decoder(debut, utf8);
        debut[unites] = u'\0';
        suite_ += unites + 1;
        libre_ -= unites + 1;
        // Spends one prepaid reference. A text of one character takes two units, but one made of
        // just a byte order mark takes one, so references can run out before units: hence the test
        // on reserve_ above.
        --reserve_;
        // This DataPointer constructor takes over a reference without adding one, so the count
        // must already include it.
        return QString(QString::DataPointer(bloc_, debut, unites));
    }

private:
    static constexpr qsizetype longueurMax = 256;
    static constexpr qsizetype tailleBloc = 8192;

    // L'UTF-8 d'une réponse a été vérifié par simdjson : il se décode sans contrôle. Une
    // marque d'ordre en tête est écartée, comme le fait QString::fromUtf8.
    static qsizetype decoder(char16_t *sortie, std::string_view utf8)
    {
        const auto *o = reinterpret_cast<const unsigned char *>(utf8.data());
        const unsigned char *fin = o + utf8.size();
        if (utf8.size() >= 3 && o[0] == 0xEF && o[1] == 0xBB && o[2] == 0xBF)
            o += 3;
        char16_t *s = sortie;
        while (o < fin) {
            // The lead byte gives the length of the sequence: C3 A9 decodes to 0xE9, E2 82 AC to
            // 0x20AC.
            const unsigned c = *o;
            if (c < 0x80) {
                *s++ = char16_t(c);
                ++o;
            } else if (c < 0xE0) {
                *s++ = char16_t(((c & 0x1F) << 6) | (o[1] & 0x3F));
                o += 2;
            } else if (c < 0xF0) {
                *s++ = char16_t(((c & 0x0F) << 12) | ((o[1] & 0x3F) << 6) | (o[2] & 0x3F));
                o += 3;
            } else {
                // Code points past U+FFFF take two units: U+1F600 minus 0x10000 is 0xF600, whose
                // upper bits give 0xD83D and low ten bits 0xDE00.
                const unsigned point =
                    ((c & 0x07) << 18) | ((o[1] & 0x3F) << 12) | ((o[2] & 0x3F) << 6) | (o[3] & 0x3F);
                *s++ = char16_t(0xD800 + ((point - 0x10000) >> 10));
                *s++ = char16_t(0xDC00 + ((point - 0x10000) & 0x3FF));
                o += 4;
            }
        }
        return s - sortie;
    }

    void nouveauBloc()
    {
        // Must come before reserve_ is reset: lacher works out what to give back from the old
        // block's count.
        lacher();
        const auto [entete, donnees] = QTypedArrayData<char16_t>::allocate(tailleBloc);
        bloc_ = entete;
        suite_ = donnees;
        libre_ = tailleBloc;
        reserve_ = tailleBloc / 2;
        // Pas encore partagé : la référence du bloc lui-même et toutes celles de ses textes.
        bloc_->ref_.storeRelaxed(int(reserve_ + 1));
    }

    void lacher()
    {
        if (!bloc_)
            return;
        // The unspent references plus the block's own. After 10 conversions and 3 texts destroyed,
        // the count is 4094; 4086 + 1 are given back and 7 remain for the living texts. If the old
        // count equals rendues, no text is left and the block is freed here; otherwise the last
        // QString frees it.
        const int rendues = int(reserve_ + 1);
        if (bloc_->ref_.fetchAndSubOrdered(rendues) == rendues)
            QTypedArrayData<char16_t>::deallocate(bloc_);
        bloc_ = nullptr;
    }

    QTypedArrayData<char16_t> *bloc_ = nullptr;
    char16_t *suite_ = nullptr;
    // Zero at the start, so the first short text allocates a block and a thread that converts none
    // allocates nothing.
    qsizetype libre_ = 0;
    qsizetype reserve_ = 0;
};

QString texteConverti(std::string_view utf8)
{
    // One instance per thread, so its position and counts need no lock. Texts may outlive the
    // thread or move to another, as their references are counted atomically.
    static thread_local BlocsTextes blocs;
    return blocs.convertir(utf8);
}

} // namespace

std::optional<qint64> lireEntier(simdjson::dom::element valeur)
{
    // Le cas de presque tous les champs, d'un seul test.
    std::int64_t entier = 0;
    if (valeur.get_int64().get(entier) == simdjson::SUCCESS)
        return entier;
    switch (valeur.type()) {
    case Genre::UINT64:
        // simdjson ne range en non signé que ce qui dépasse les entiers signés.
        return std::nullopt;
    case Genre::DOUBLE: {
        const double t = std::trunc(doubleDe(valeur));
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            return std::nullopt;
        return qint64(t);
    }
    case Genre::STRING:
        return analyserEntier(versQString(texteDe(valeur)).trimmed());
    default:
        return std::nullopt;
    }
}

std::optional<Nombre> lireNombre(simdjson::dom::element valeur)
{
    switch (valeur.type()) {
    case Genre::INT64:
        return Nombre::entier(int64De(valeur));
    case Genre::UINT64:
        return Nombre::decimal(double(uint64De(valeur)));
    case Genre::DOUBLE:
        return Nombre::decimal(doubleDe(valeur));
    case Genre::STRING:
        return nombreDuTexte(versQString(texteDe(valeur)));
    default:
        return std::nullopt;
    }
}

std::optional<QString> lireTexte(simdjson::dom::element valeur)
{
    if (valeur.is_null())
        return std::nullopt;
    return texteBrut(valeur);
}

QString texteBrut(simdjson::dom::element valeur)
{
    switch (valeur.type()) {
    case Genre::NULL_VALUE:
        return QStringLiteral("null");
    case Genre::STRING:
        // Goes through the shared blocks; the number readers use versQString, as their text is
        // dropped once parsed.
        return texteConverti(texteDe(valeur));
    case Genre::BOOL:
        return valeurDe<bool>(valeur) ? QStringLiteral("true") : QStringLiteral("false");
    case Genre::INT64:
        return QString::number(int64De(valeur));
    case Genre::UINT64:
        return QString::number(uint64De(valeur));
    case Genre::DOUBLE:
        return texteDecimal(doubleDe(valeur));
    default:
        // Listes et objets : le texte compact qu'en ferait nlohmann.
        return versQString(copierJson(valeur).dump());
    }
}

std::optional<QDateTime> lireDate(simdjson::dom::element valeur)
{
    const std::optional<std::string_view> texte = texteUtf8(valeur);
    if (!texte || texte->empty())
        return std::nullopt;
    return analyserDate(*texte);
}

simdjson::dom::element lireCarte(simdjson::dom::element valeur)
{
    // An element is a light handle into the parsed document, which must stay alive as long as the
    // result is used.
    return valeur.is_object() ? valeur : objetVideDom();
}

std::vector<simdjson::dom::element> lireListeCartes(simdjson::dom::element valeur)
{
    std::vector<simdjson::dom::element> resultat;
    simdjson::dom::array liste;
    if (valeur.get(liste) == simdjson::SUCCESS) {
        resultat.reserve(liste.size());
        for (const simdjson::dom::element e : liste)
            if (e.is_object())
                resultat.push_back(e);
    }
    return resultat;
}

QStringList lireListeTextes(simdjson::dom::element valeur)
{
    if (valeur.is_null())
        return {};
    simdjson::dom::array liste;
    if (valeur.get(liste) != simdjson::SUCCESS)
        throw ErreurFormat(QStringLiteral("liste de textes attendue, reçu : %1").arg(texteBrut(valeur).left(80)));
    QStringList resultat;
    resultat.reserve(qsizetype(liste.size()));
    for (const simdjson::dom::element e : liste)
        resultat.append(texteBrut(e));
    return resultat;
}

simdjson::dom::element valeurSous(simdjson::dom::element objet, std::string_view cle)
{
    simdjson::dom::element v;
    // A missing key and a value that is not an object both fail here and give the same result, so
    // calls can be chained down several levels without tests.
    if (objet.at_key(cle).get(v) != simdjson::SUCCESS)
        return elementNul();
    return v;
}

simdjson::dom::object entrees(simdjson::dom::element valeur)
{
    // lireCarte comes first so that the extraction meets an object; looping over the entries of a
    // null or a list makes no turn.
    return valeurDe<simdjson::dom::object>(lireCarte(valeur));
}

std::optional<std::size_t> tailleListe(simdjson::dom::element valeur)
{
    simdjson::dom::array liste;
    if (valeur.get(liste) != simdjson::SUCCESS)
        return std::nullopt;
    return liste.size();
}

// --- LecteurJson ----------------------------------------------------------------------

LecteurJson::LecteurJson(const ValeurLue &valeur, const char *enregistrement)
    : enregistrement_(enregistrement), proprietaire_(valeur.proprietaire())
{
    // For a non-object, curseur_ and fin_ are not set here, so operator[] must test estObjet_
    // before using them.
    estObjet_ = valeur.element().get(objet_) == simdjson::SUCCESS;
    if (estObjet_) {
        curseur_ = objet_.begin();
        fin_ = objet_.end();
    }
}

// Searches from just after the last key found, then wraps to the beginning, so reading keys in the
// reply's order costs one comparison each. On {a, b, c}, reading a leaves the cursor on b; reading
// c compares b, then c; reading b finds nothing ahead and restarts at a. A missing key costs a
// full pass and leaves the cursor in place. With a duplicated key, the one returned depends on the
// cursor. This const method changes curseur_, so one reader must not serve two threads at once.
LecteurJson::Element LecteurJson::operator[](std::string_view cle) const
{
    if (!estObjet_)
        return elementNul();
    const auto fin = fin_;
    for (auto it = curseur_; it != fin; ++it)
        if (it.key_equals(cle)) {
            curseur_ = it;
            ++curseur_;
            return it.value();
        }
    for (auto it = objet_.begin(); it != curseur_; ++it)
        if (it.key_equals(cle)) {
            curseur_ = it;
            ++curseur_;
            return it.value();
        }
    return elementNul();
}

// Always throws: callers dereference their optional right after it without another test.
void LecteurJson::echouer(std::string_view cle, const char *raison) const
{
    throw ErreurFormat(QStringLiteral("%1 : « %2 » %3")
                           .arg(QString::fromUtf8(enregistrement_),
                                QString::fromUtf8(cle.data(), qsizetype(cle.size())), QString::fromUtf8(raison)));
}

std::optional<qint64> LecteurJson::entier(std::string_view cle) const
{
    return lireEntier((*this)[cle]);
}

qint64 LecteurJson::entier(std::string_view cle, qint64 defaut) const
{
    // The default also covers a value that is present but unreadable, such as "12a".
    return lireEntier((*this)[cle]).value_or(defaut);
}

qint64 LecteurJson::entierRequis(std::string_view cle) const
{
    const auto v = lireEntier((*this)[cle]);
    if (!v)
        echouer(cle, "manque ou n’est pas un entier");
    return *v;
}

std::optional<Nombre> LecteurJson::nombre(std::string_view cle) const
{
    return lireNombre((*this)[cle]);
}

std::optional<QString> LecteurJson::texte(std::string_view cle) const
{
    return lireTexte((*this)[cle]);
}

QString LecteurJson::texte(std::string_view cle, const QString &defaut) const
{
    const Element v = (*this)[cle];
    // The default serves null or missing alone: an empty text stays empty and a number gives its
    // text. The :: is needed because the member texteBrut hides the free function.
    return v.is_null() ? defaut : ::texteBrut(v);
}

QString LecteurJson::texteBrut(std::string_view cle) const
{
    return ::texteBrut((*this)[cle]);
}

std::optional<QDateTime> LecteurJson::date(std::string_view cle) const
{
    return lireDate((*this)[cle]);
}

QDateTime LecteurJson::dateRequise(std::string_view cle) const
{
    const auto d = lireDate((*this)[cle]);
    if (!d)
        echouer(cle, "manque ou n’est pas une date");
    return *d;
}

std::optional<QDateTime> LecteurJson::dateDuTexte(std::string_view cle) const
{
    const Element v = (*this)[cle];
    // Unlike date(), a value that is not text is tried in its text form: the number 20240115
    // reaches analyserDate as "20240115".
    if (const std::optional<std::string_view> t = texteUtf8(v))
        return analyserDate(*t);
    return analyserDate(::texteBrut(v));
}

QDateTime LecteurJson::dateTelleQuelle(std::string_view cle) const
{
    const auto d = dateDuTexte(cle);
    if (!d)
        echouer(cle, "manque ou n’est pas une date");
    return *d;
}

bool LecteurJson::drapeau(std::string_view cle, bool defaut) const
{
    // Défaut faux : seul true donne vrai ; défaut vrai : seul false donne faux.
    bool v = defaut;
    // 1 and "true" are not booleans to simdjson, so they give the default.
    return (*this)[cle].get(v) == simdjson::SUCCESS ? v : defaut;
}

std::optional<bool> LecteurJson::booleen(std::string_view cle) const
{
    bool v = false;
    if ((*this)[cle].get(v) == simdjson::SUCCESS)
        return v;
    return std::nullopt;
}

std::optional<LecteurJson::Element> LecteurJson::objetOuRien(std::string_view cle) const
{
    const Element v = (*this)[cle];
    if (v.is_object())
        return v;
    return std::nullopt;
}

LecteurJson::Element LecteurJson::objetRequis(std::string_view cle) const
{
    const Element v = (*this)[cle];
    if (!v.is_object())
        echouer(cle, "manque ou n’est pas un objet");
    return v;
}

LecteurJson LecteurJson::sous(std::string_view cle) const
{
    // A missing key gives a reader over an empty object, whose optional reads fall to their
    // defaults. Passing proprietaire_ on ties the child to the same owner as its parent, and its
    // errors carry the parent's record name.
    const Element v = lireCarte((*this)[cle]);
    return LecteurJson(ValeurLue(v, proprietaire_), enregistrement_);
}

QStringList LecteurJson::listeTextes(std::string_view cle) const
{
    const Element v = (*this)[cle];
    // Tested here so that the error names the record and the key; lireListeTextes would throw with
    // the value alone.
    if (!v.is_null() && !v.is_array())
        echouer(cle, "n’est pas une liste");
    return lireListeTextes(v);
}
