#pragma once

#include <QString>

namespace quelvo {

class AppContext;
class DocumentCatalogue;

// `quelvo --pdf <documento>`: renders one document of the catalogue to a PDF file with the
// same drawing code as the preview, without windows. The user must exist, give his password
// and hold the right of the command that prints the document. Exit 0 with the file written;
// otherwise a Portuguese message on the error output, a non-zero exit and no file.
class PdfCommand
{
public:
    struct Options
    {
        QString document; // a name of the catalogue, or "list"
        QString key;      // --key: the record of a record document
        QString firma;    // --firma, --inicio, --fim, --setor: company and period documents
        QString inicio;
        QString fim;
        QString setor;
        QString out;
        QString user;     // --user / QUELVO_USER
        QString password; // --password / QUELVO_PASSWORD
    };

    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    static int run(AppContext& context, const DocumentCatalogue& catalogue, const Options& options);
};

} // namespace quelvo
