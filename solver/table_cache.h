// The solver's tables kept in a folder from one run to the next: the table
// store (table_store.h) of the window and tessera-solve; the solver itself
// stays free of files.
#pragma once

#include <ostream>
#include <string>

#include "solver/solver.h"
#include "solver/table_store.h"

namespace tessera::solver {

// Tables kept as files in `folder` (made when missing). Each problem is said
// in one line on `errors`: a kept file that is damaged, truncated, of another
// format or unreadable (it is rebuilt and replaced); a folder that cannot be
// written (the tables are then built in memory on every run: said once a
// process, however many sides). Files are replaced whole, never half-written.
class FolderTableStore : public TableStore {
public:
    FolderTableStore(std::string folder, std::ostream& errors);
    std::optional<std::string> load(const std::string& name) override;
    void save(const std::string& name, std::string_view bytes) override;
    void rejected(const std::string& name, const std::string& why) override;

private:
    std::string path(const std::string& name) const;
    std::string folder_;
    std::ostream& errors_;
};

// Makes a side's tables (5 x 5's need 4 x 4's too), read from `folder` or
// built and kept there; an empty folder means in memory only. For a
// background thread: the build gives way at once when `stop` is requested
// (false: nothing is kept, a later call starts again). The tables once made
// live until the process ends. Problems go to `errors`, one line each,
// written on the calling thread. Throws std::invalid_argument for another
// side, std::bad_alloc.
bool prepare(int side, const std::string& folder, std::ostream& errors, const StopFlag* stop = nullptr,
             Need need = Need::All);

}  // namespace tessera::solver
