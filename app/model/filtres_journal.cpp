/*
 * Hashes, copies and tests the journal filter. In the hash each part seeds the next, action then
 * periode then recherche, so equal filters hash alike.
 */
#include "model/filtres_journal.h"

namespace {

// Présence puis valeur, pour que « rien » et « vide » ne se confondent pas.
size_t hacher(size_t graine, const std::optional<QString> &v)
{
    return qHashMulti(graine, v.has_value(), v.value_or(QString()));
}

} // namespace

size_t qHash(const FiltreJournal &f, size_t graine) noexcept
{
    size_t h = hacher(graine, f.action);
    h = hacher(h, f.periode);
    return qHash(f.recherche, h);
}

FiltreJournal copierFiltreJournal(const FiltreJournal &f, const ModificationsFiltreJournal &m)
{
    // An absent argument keeps the old part; nullopt clears action or periode, but recherche is
    // cleared only by passing an empty string.
    return {
        .action = m.action.appliquer(f.action),
        .periode = m.periode.appliquer(f.periode),
        .recherche = m.recherche.value_or(f.recherche),
    };
}

bool aDesFiltresActifs(const FiltreJournal &f)
{
    return f.action || f.periode || !f.recherche.isEmpty();
}

bool aDesFiltresActifs(const FiltreMouvements &f)
{
    return f.type || f.periode || !f.recherche.isEmpty();
}
