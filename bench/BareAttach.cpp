// quelvo-bench-bare-attach <database>: the bare counterpart of `quelvo --startup-probe`. A
// process that only loads the Firebird client library, attaches, runs one SELECT, fetches
// its row and detaches, then prints the milliseconds since the process started, measured
// as the probe measures them. No Qt: the figure is what the client library alone costs.

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since the process started: the start time in /proc/self/stat (clock ticks
// since boot, the 22nd field) against the boot-time clock now; -1 when unknown.
long long millisecondsSinceProcessStart()
{
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return -1;
    char line[1024] = {};
    const std::size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    const char* p = std::strrchr(line, ')');
    timespec now{};
    if (!p || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    // Fields after the command name: the 3rd (state) is the first, the 22nd the start time.
    for (int field = 3; field <= 22 && p; ++field)
        p = std::strchr(p + 1, ' ');
    const long ticks = sysconf(_SC_CLK_TCK);
    if (!p || ticks <= 0)
        return -1;
    const long long start = std::strtoll(p + 1, nullptr, 10);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - start * 1000 / ticks;
}

bool failed(const ISC_STATUS* status)
{
    if (!(status[0] == 1 && status[1] != 0))
        return false;
    const ISC_STATUS* vector = status;
    char text[512];
    while (fb_interpret(text, sizeof text, &vector) > 0)
        std::fprintf(stderr, "%s\n", text);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quelvo-bench-bare-attach <database>\n");
        return 2;
    }
    std::string dpb;
    auto add = [&dpb](char tag, const std::string& value) {
        dpb += tag;
        dpb += static_cast<char>(value.size());
        dpb += value;
    };
    dpb += static_cast<char>(isc_dpb_version1);
    add(isc_dpb_user_name, "SYSDBA");
    const char* password = std::getenv("QUELVO_SYSDBA_PASSWORD");
    add(isc_dpb_password, password ? password : "");
    add(isc_dpb_lc_ctype, "UTF8");

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_attach_database(status, 0, argv[1], &db, static_cast<short>(dpb.size()), dpb.data());
    if (failed(status))
        return 1;
    isc_tr_handle tr = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb);
    if (failed(status))
        return 1;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status, &db, &stmt);
    if (failed(status))
        return 1;
    alignas(XSQLDA) char buffer[XSQLDA_LENGTH(1)] = {};
    auto* da = reinterpret_cast<XSQLDA*>(buffer);
    da->version = SQLDA_VERSION1;
    da->sqln = 1;
    isc_dsql_prepare(status, &tr, &stmt, 0, "SELECT 1 FROM RDB$DATABASE", SQL_DIALECT_V6, da);
    if (failed(status))
        return 1;
    ISC_LONG value = 0;
    short indicator = 0;
    da->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&value);
    da->sqlvar[0].sqlind = &indicator;
    isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, nullptr);
    if (failed(status))
        return 1;
    int rows = 0;
    while (isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, da) == 0)
        ++rows;
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_commit_transaction(status, &tr);
    isc_detach_database(status, &db);
    if (rows != 1)
        return 1;
    std::printf("%lld\n", millisecondsSinceProcessStart());
    return 0;
}
