/*
 * Supplies Brazilian places, addresses and phone numbers for generated records. The constructor
 * fills m_states from the built-in table. loadStates may then overwrite state names and codes, and
 * loadMunicipalities or useBuiltInMunicipalities fills the municipality list and rebuilds the
 * per-state index that municipalityIn reads. Both loaders use readTable, which decodes the file,
 * picks the separator and splits quoted cells, and column, which finds a column by any of several
 * lowercase names. The street, district, CEP and phone makers combine the fixed tables with draws
 * from the caller's Random and the state's DDD and CEP bounds.
 */
#include "Places.h"

#include "Random.h"

#include <QFile>
#include <QStringDecoder>

namespace quelvo::datagen {

namespace {

// cepLow and cepHigh bound the two-digit CEP prefix drawn for the state; ddd is the area code that
// phone uses.
struct BuiltInState
{
    int code;
    const char* sigla;
    const char* name;
    int ddd;
    int cepLow;
    int cepHigh;
};

// loadStates may replace the codes and names here, but never the siglas, because both loaders
// match on them.
const BuiltInState kStates[] = {
    {11, "RO", "Rondônia", 69, 76, 76},
    {12, "AC", "Acre", 68, 69, 69},
    {13, "AM", "Amazonas", 92, 69, 69},
    {14, "RR", "Roraima", 95, 69, 69},
    {15, "PA", "Pará", 91, 66, 68},
    {16, "AP", "Amapá", 96, 68, 68},
    {17, "TO", "Tocantins", 63, 77, 77},
    {21, "MA", "Maranhão", 98, 65, 65},
    {22, "PI", "Piauí", 86, 64, 64},
    {23, "CE", "Ceará", 85, 60, 63},
    {24, "RN", "Rio Grande do Norte", 84, 59, 59},
    {25, "PB", "Paraíba", 83, 58, 58},
    {26, "PE", "Pernambuco", 81, 50, 56},
    {27, "AL", "Alagoas", 82, 57, 57},
    {28, "SE", "Sergipe", 79, 49, 49},
    {29, "BA", "Bahia", 71, 40, 48},
    {31, "MG", "Minas Gerais", 31, 30, 39},
    {32, "ES", "Espírito Santo", 27, 29, 29},
    {33, "RJ", "Rio de Janeiro", 21, 20, 28},
    {35, "SP", "São Paulo", 11, 1, 19},
    {41, "PR", "Paraná", 41, 80, 87},
    {42, "SC", "Santa Catarina", 48, 88, 89},
    {43, "RS", "Rio Grande do Sul", 51, 90, 99},
    {50, "MS", "Mato Grosso do Sul", 67, 79, 79},
    {51, "MT", "Mato Grosso", 65, 78, 78},
    {52, "GO", "Goiás", 62, 72, 76},
    {53, "DF", "Distrito Federal", 61, 70, 72},
};

// Used only when no municipality list can be read.
const char* const kBuiltInMunicipalities[][2] = {
    {"Porto Velho", "RO"},
    {"Rio Branco", "AC"},
    {"Manaus", "AM"},
    {"Boa Vista", "RR"},
    {"Belém", "PA"},
    {"Macapá", "AP"},
    {"Palmas", "TO"},
    {"São Luís", "MA"},
    {"Teresina", "PI"},
    {"Fortaleza", "CE"},
    {"Natal", "RN"},
    {"João Pessoa", "PB"},
    {"Recife", "PE"},
    {"Maceió", "AL"},
    {"Aracaju", "SE"},
    {"Salvador", "BA"},
    {"Feira de Santana", "BA"},
    {"Belo Horizonte", "MG"},
    {"Uberlândia", "MG"},
    {"Juiz de Fora", "MG"},
    {"Contagem", "MG"},
    {"Vitória", "ES"},
    {"Vila Velha", "ES"},
    {"Rio de Janeiro", "RJ"},
    {"Niterói", "RJ"},
    {"Duque de Caxias", "RJ"},
    {"São Paulo", "SP"},
    {"Campinas", "SP"},
    {"Guarulhos", "SP"},
    {"Santo André", "SP"},
    {"São Bernardo do Campo", "SP"},
    {"Osasco", "SP"},
    {"Ribeirão Preto", "SP"},
    {"Sorocaba", "SP"},
    {"São José dos Campos", "SP"},
    {"Jundiaí", "SP"},
    {"Piracicaba", "SP"},
    {"Bauru", "SP"},
    {"São José do Rio Preto", "SP"},
    {"Santos", "SP"},
    {"Mogi das Cruzes", "SP"},
    {"Limeira", "SP"},
    {"Americana", "SP"},
    {"Araraquara", "SP"},
    {"Curitiba", "PR"},
    {"Londrina", "PR"},
    {"Maringá", "PR"},
    {"Florianópolis", "SC"},
    {"Joinville", "SC"},
    {"Blumenau", "SC"},
    {"Porto Alegre", "RS"},
    {"Caxias do Sul", "RS"},
    {"Campo Grande", "MS"},
    {"Cuiabá", "MT"},
    {"Goiânia", "GO"},
    {"Anápolis", "GO"},
    {"Brasília", "DF"},
};

// Repetition weights the draw: Rua takes four of the ten slots.
const char* const kStreetKinds[] = {"Rua",     "Rua",      "Rua",     "Rua",   "Avenida",
                                    "Avenida", "Travessa", "Alameda", "Praça", "Estrada"};

const char* const kStreetNames[] = {
    "Sete de Setembro",
    "Tiradentes",
    "Dom Pedro II",
    "XV de Novembro",
    "Santos Dumont",
    "Floriano Peixoto",
    "Marechal Deodoro",
    "Getúlio Vargas",
    "Rui Barbosa",
    "das Flores",
    "São João",
    "Presidente Vargas",
    "Treze de Maio",
    "Barão do Rio Branco",
    "José Bonifácio",
    "Duque de Caxias",
    "Castro Alves",
    "Carlos Gomes",
    "Princesa Isabel",
    "Visconde de Mauá",
    "Bandeirantes",
    "Brasil",
    "Independência",
    "da Liberdade",
    "Monteiro Lobato",
    "Cecília Meireles",
    "Machado de Assis",
    "Euclides da Cunha",
    "Anita Garibaldi",
    "Joaquim Nabuco",
    "Osvaldo Cruz",
    "Vital Brasil",
    "Padre Anchieta",
    "Frei Caneca",
    "dos Andradas",
    "Amazonas",
    "Paraná",
    "Bahia",
    "Goiás",
    "Pernambuco",
    "das Palmeiras",
    "dos Ipês",
    "das Acácias",
    "Quintino Bocaiúva",
    "Benjamin Constant",
    "Senador Feijó",
    "Coronel Fernando Prestes",
    "Major Sertório",
    "Capitão Manuel Rudge",
    "Doutor Arnaldo",
    "Professor Alfredo Gomes",
    "Santa Cruz",
    "São Sebastião",
    "Nossa Senhora Aparecida",
    "Antônio Carlos",
    "Afonso Pena",
    "Juscelino Kubitschek",
    "Tancredo Neves",
    "Ulysses Guimarães",
    "Washington Luís",
    "Campos Sales",
    "Prudente de Morais",
    "Hermes da Fonseca",
};

// Centro is repeated to weight the draw the same way as Rua above.
const char* const kDistricts[] = {
    "Centro",
    "Centro",
    "Centro",
    "Jardim América",
    "Vila Nova",
    "Boa Vista",
    "Santa Cecília",
    "São José",
    "Distrito Industrial",
    "Bela Vista",
    "Jardim Europa",
    "Vila Mariana",
    "Jardim Paulista",
    "Vila Industrial",
    "Jardim das Flores",
    "Parque São Jorge",
    "Vila São Paulo",
    "Jardim Primavera",
    "Santo Antônio",
    "Cidade Nova",
    "Jardim Brasil",
    "Vila Operária",
    "Conjunto Habitacional",
    "Jardim Santa Rita",
    "Vila Esperança",
    "Jardim Bandeirantes",
    "Nova Esperança",
    "Alto da Boa Vista",
    "Vila Rica",
    "Jardim Novo Horizonte",
    "Parque Residencial",
    "Jardim Aurora",
    "São Francisco",
    "Vila Carmo",
    "Jardim Planalto",
    "Cohab",
    "Jardim Itália",
    "Jardim Alvorada",
    "Vila Guarani",
    "Jardim Ipiranga",
};

// Out-of-range indexes, including the -1 that column returns for a missing column, give an empty
// string, so short rows are tolerated.
QString field(const QStringList& row, int index)
{
    return index >= 0 && index < row.size() ? row.at(index).trimmed() : QString();
}

// Splits one line with CSV-style quoting. Quotes toggle a quoted span and are dropped, a doubled
// quote inside it stays as one quote, and separators inside quotes are kept. For a;"b;c";"d""e"
// the cells are a, b;c and d"e. An empty line gives one empty cell.
QStringList splitLine(const QString& line, QChar separator)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells << cell;
    return cells;
}

// Returns the first header column, in header order, whose trimmed lowercase name is in names, or
// -1. So the aliases must be written in lowercase, and header order, not alias order, decides
// which matching column wins.
int column(const QStringList& header, const QStringList& names)
{
    for (int i = 0; i < header.size(); ++i)
        if (names.contains(header.at(i).trimmed().toLower()))
            return i;
    return -1;
}

} // namespace

// Only states are filled here; municipalityIn and anyMunicipality pick from a list that stays
// empty until loadMunicipalities or useBuiltInMunicipalities runs.
Places::Places()
{
    for (const BuiltInState& s : kStates)
        m_states << State{s.code, QString::fromLatin1(s.sigla), QString::fromUtf8(s.name), s.ddd, s.cepLow, s.cepHigh};
}

// Linear search by exact sigla. The pointer refers into m_states; nullptr means an unknown sigla,
// which the CEP and phone makers replace with defaults.
const State* Places::state(const QString& sigla) const
{
    for (const State& s : m_states)
        if (s.sigla == sigla)
            return &s;
    return nullptr;
}

// If the bytes fail UTF-8 decoding, the whole file is decoded again as Latin-1. A leading BOM and
// leading blank lines are dropped. The separator comes from the first line alone: a tab beats a
// semicolon, which beats a comma.
Status Places::readTable(const QString& path, QList<QStringList>& rows, QStringList& header) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Não foi possível ler %1.").arg(path), file.errorString());
    QByteArray bytes = file.readAll();
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder latin(QStringDecoder::Latin1);
        text = latin.decode(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    if (lines.isEmpty())
        return makeError(QStringLiteral("O arquivo %1 está vazio.").arg(path));
    const QString first = lines.first();
    const QChar separator = first.contains(QLatin1Char('\t'))  ? QLatin1Char('\t')
                            : first.contains(QLatin1Char(';')) ? QLatin1Char(';')
                                                               : QLatin1Char(',');
    // The program's own tables start with "# COLUMN<TAB>COLUMN...".
    QString headerLine = first.trimmed();
    if (headerLine.startsWith(QLatin1Char('#')))
        headerLine = headerLine.mid(1).trimmed();
    header = splitLine(headerLine, separator);
    // Later lines lose a trailing carriage return and blank ones are skipped; cells are not
    // trimmed here, field trims them when read.
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            rows << splitLine(line, separator);
    }
    return {};
}

// Only updates states already in the built-in table. Rows whose uf matches no sigla are ignored,
// the match is case-sensitive, and a code column, when present, replaces the code only with a
// positive number.
Status Places::loadStates(const QString& path)
{
    QList<QStringList> rows;
    QStringList header;
    if (Status st = readTable(path, rows, header); !st)
        return st;
    const int code = column(header, {QStringLiteral("codigo_uf"), QStringLiteral("cod_uf"), QStringLiteral("codigo")});
    const int sigla = column(header, {QStringLiteral("uf"), QStringLiteral("sigla")});
    const int name = column(header, {QStringLiteral("nome"), QStringLiteral("estado")});
    if (sigla < 0 || name < 0)
        return makeError(QStringLiteral("O arquivo %1 não tem as colunas uf e nome.").arg(path));
    for (const QStringList& row : rows) {
        for (State& s : m_states) {
            if (s.sigla == field(row, sigla)) {
                s.name = field(row, name);
                if (code >= 0 && field(row, code).toInt() > 0)
                    s.code = field(row, code).toInt();
            }
        }
    }
    return {};
}

Status Places::loadMunicipalities(const QString& path)
{
    QList<QStringList> rows;
    QStringList header;
    if (Status st = readTable(path, rows, header); !st)
        return st;
    const int name = column(header, {QStringLiteral("nome"), QStringLiteral("municipio"), QStringLiteral("município"),
                                     QStringLiteral("cidade"), QStringLiteral("name")});
    // Here estado counts as the sigla column, while loadStates reads it as the name. Without a
    // sigla column, the state comes from the numeric codigo_uf matched against the state codes.
    const int sigla = column(header, {QStringLiteral("uf"), QStringLiteral("sigla"), QStringLiteral("estado")});
    const int code = column(header, {QStringLiteral("codigo_uf"), QStringLiteral("cod_uf")});
    if (name < 0 || (sigla < 0 && code < 0))
        return makeError(QStringLiteral("O arquivo %1 não tem as colunas do nome e do estado.").arg(path));
    std::vector<Municipality> list;
    for (const QStringList& row : rows) {
        Municipality m;
        m.name = field(row, name);
        if (sigla >= 0) {
            m.sigla = field(row, sigla).toUpper();
        } else {
            const int c = field(row, code).toInt();
            for (const State& s : m_states)
                if (s.code == c)
                    m.sigla = s.sigla;
        }
        // Rows with no name, or whose sigla matches no state, are dropped.
        if (!m.name.isEmpty() && state(m.sigla) != nullptr)
            list.push_back(m);
    }
    // The list, source and index are replaced only on success, so a failed load leaves the
    // previous municipalities in place.
    if (list.empty())
        return makeError(QStringLiteral("Nenhum município foi lido de %1.").arg(path));
    m_municipalities = std::move(list);
    m_source = path;
    indexMunicipalities();
    return {};
}

void Places::useBuiltInMunicipalities()
{
    m_municipalities.clear();
    for (const auto& m : kBuiltInMunicipalities)
        m_municipalities.push_back({QString::fromUtf8(m[0]), QString::fromLatin1(m[1])});
    // Only the list and its source label change; the state table is left as it is.
    m_source = QStringLiteral("lista embutida");
    indexMunicipalities();
}

// m_byState maps a sigla to indexes into m_municipalities, so it must be rebuilt whenever that
// list is replaced, as both loaders do.
void Places::indexMunicipalities()
{
    m_byState.clear();
    for (int i = 0; i < static_cast<int>(m_municipalities.size()); ++i)
        m_byState[m_municipalities[static_cast<std::size_t>(i)].sigla].push_back(i);
}

// Falls back to any municipality when the state has none. The returned reference lives in
// m_municipalities and becomes invalid at the next successful load.
const Municipality& Places::municipalityIn(Random& random, const QString& sigla) const
{
    const auto it = m_byState.constFind(sigla);
    if (it == m_byState.constEnd() || it->empty())
        return anyMunicipality(random);
    return m_municipalities[static_cast<std::size_t>(random.pick(*it))];
}

const Municipality& Places::anyMunicipality(Random& random) const
{
    return random.pick(m_municipalities);
}

// Joins a street kind, a name and a number, then sometimes an apartment or a house. The apartment
// is floor times ten plus unit: between(1, 24) giving 15 and between(1, 4) giving 2 make Apto 152.
// The house draw is tried only when the apartment draw fails.
QString Places::street(Random& random) const
{
    QString s = QString::fromUtf8(kStreetKinds[random.below(static_cast<int>(std::size(kStreetKinds)))]) +
                QLatin1Char(' ') +
                QString::fromUtf8(kStreetNames[random.below(static_cast<int>(std::size(kStreetNames)))]) +
                QStringLiteral(", ") + QString::number(random.between(10, 3999));
    if (random.chance(0.15))
        s += QStringLiteral(", Apto %1").arg(random.between(1, 24) * 10 + random.between(1, 4));
    else if (random.chance(0.05))
        s += QStringLiteral(", Casa %1").arg(random.between(1, 9));
    return s;
}

QString Places::district(Random& random) const
{
    return QString::fromUtf8(kDistricts[random.below(static_cast<int>(std::size(kDistricts)))]);
}

// Builds the CEP as prefix, three digits, a hyphen and three digits, each zero-padded, so SP's
// prefix bounds 1 and 19 can give 01234-567. An unknown sigla draws the prefix between 1 and 99.
QString Places::cepPlain(Random& random, const QString& sigla) const
{
    const State* s = state(sigla);
    const int prefix = s ? random.between(s->cepLow, s->cepHigh) : random.between(1, 99);
    return QStringLiteral("%1%2-%3")
        .arg(prefix, 2, 10, QLatin1Char('0'))
        .arg(random.below(1000), 3, 10, QLatin1Char('0'))
        .arg(random.below(1000), 3, 10, QLatin1Char('0'));
}

// Inserts a point after the two-digit prefix: 01234-567 becomes 01.234-567.
QString Places::cepWithPoint(Random& random, const QString& sigla) const
{
    QString plain = cepPlain(random, sigla);
    return plain.left(2) + QLatin1Char('.') + plain.mid(2);
}

// Unknown siglas use DDD 11. A mobile number gets a 9, a four-digit block from between(6000, 9999)
// and digits(4), as in (11)96123-4567; a landline starts with a block from between(2000, 3999), as
// in (11)2345-6789.
QString Places::phone(Random& random, const QString& sigla, bool mobile) const
{
    const State* s = state(sigla);
    const int ddd = s ? s->ddd : 11;
    if (mobile)
        return QStringLiteral("(%1)9%2-%3").arg(ddd).arg(random.between(6000, 9999)).arg(random.digits(4));
    return QStringLiteral("(%1)%2-%3").arg(ddd).arg(random.between(2000, 3999)).arg(random.digits(4));
}

} // namespace quelvo::datagen
