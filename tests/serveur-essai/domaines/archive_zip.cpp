/*
 * Builds a zip archive in memory and extracts a single file from one, through libzip. Both
 * functions work on memory sources without touching the disk, and report a failure by an empty
 * result. Much of the code settles who frees what, because libzip takes over a source only when
 * the call that receives it succeeds.
 */
#include "domaines/archive_zip.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FermerSource {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, FermerSource>;

} // namespace

QByteArray ecrireArchiveZip(const QList<std::pair<QString, QByteArray>> &fichiers)
{
    zip_error_t erreur;
    zip_error_init(&erreur);
    // L'archive s'écrit dans un tampon en mémoire, gardé après la fermeture pour être relu.
    Source tampon(zip_source_buffer_create(nullptr, 0, 0, &erreur));
    zip_error_fini(&erreur);
    if (!tampon)
        return {};
    // zip_close() releases the archive's reference to the source. This extra one keeps the buffer
    // alive for tampon, so the finished bytes can be read back.
    zip_source_keep(tampon.get());
    zip_t *archive = zip_open_from_source(tampon.get(), ZIP_TRUNCATE, nullptr);
    if (!archive)
        return {};
    for (const auto &[nom, octets] : fichiers) {
        // libzip lit les octets à la fermeture : la copie doit vivre jusque-là, il la libère.
        void *copie = std::malloc(size_t(std::max<qsizetype>(octets.size(), 1)));
        std::memcpy(copie, octets.constData(), size_t(octets.size()));
        // The final 1 gives copie to the source. It is freed by hand only if this call fails;
        // afterwards, freeing the source frees it too.
        zip_source_t *fichier = zip_source_buffer(archive, copie, zip_uint64_t(octets.size()), 1);
        if (!fichier) {
            std::free(copie);
            zip_discard(archive);
            return {};
        }
        // With ZIP_FL_OVERWRITE, a name given twice keeps the later content instead of failing.
        if (zip_file_add(archive, nom.toUtf8().constData(), fichier, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(fichier);
            zip_discard(archive);
            return {};
        }
    }
    // A failed zip_close() leaves the archive open, so it still has to be discarded.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        return {};
    }
    QByteArray resultat;
    zip_stat_t etat;
    if (zip_source_stat(tampon.get(), &etat) < 0 || zip_source_open(tampon.get()) < 0)
        return {};
    resultat.resize(qsizetype(etat.size));
    const zip_int64_t lus = zip_source_read(tampon.get(), resultat.data(), etat.size);
    zip_source_close(tampon.get());
    return lus == zip_int64_t(etat.size) ? resultat : QByteArray();
}

std::optional<QByteArray> lireFichierZip(const QByteArray &octets, const QString &nom)
{
    zip_error_t erreur;
    zip_error_init(&erreur);
    // The 0 leaves the bytes with the caller: they are not copied and must outlive the archive,
    // which is discarded before returning.
    zip_source_t *source = zip_source_buffer_create(octets.constData(), zip_uint64_t(octets.size()), 0, &erreur);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &erreur) : nullptr;
    zip_error_fini(&erreur);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return std::nullopt;
    }
    std::optional<QByteArray> contenu;
    zip_stat_t etat;
    if (zip_stat(archive, nom.toUtf8().constData(), 0, &etat) == 0 && (etat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *fichier = zip_fopen(archive, nom.toUtf8().constData(), 0)) {
            QByteArray lu(qsizetype(etat.size), Qt::Uninitialized);
            // A short read leaves contenu unset, while an empty file gives an empty array,
            // distinct from nothing.
            if (zip_fread(fichier, lu.data(), etat.size) == zip_int64_t(etat.size))
                contenu = lu;
            zip_fclose(fichier);
        }
    }
    zip_discard(archive); // libère aussi la source
    return contenu;
}
