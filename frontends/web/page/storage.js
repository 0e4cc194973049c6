// The game's folder and the companion's records, kept between runs. The
// folder lives in the program's memory (Emscripten's file system) while it
// runs; every file it writes is kept in IndexedDB when it is closed, and put
// back into the folder at the start of the next run. The companion's state
// (its records, and whether the tiles' numbers and the moves to go are
// shown) lives in the program's RecordsFolder while it runs and in the
// browser's local storage between runs.
import { RecordsFolder } from './contract.js';
import { describe } from './describe.js';
import { showNotice } from './messages.js';
import { openDatabase, transact } from './storage_db.js';

const StorageName = 'tessera';
const StorageVersion = 1;
const FilesStore = 'files';
const ProbeStore = 'probe';
// The game's folder, the program's current directory.
const FolderPath = '/tessera';
const RecordsKey = 'tessera.records.';

export const storage = {
  db: null,
  refused: null,   // why the browser keeps nothing, once that is known
  opening: null,

  // Whether the storage is there to keep files.
  open() {
    if (!this.opening) {
      this.opening = openDatabase(StorageName, StorageVersion, [FilesStore, ProbeStore]).then((opened) => {
        this.db = opened.db || null;
        this.refused = opened.refused || null;
        return this.db !== null;
      });
    }
    return this.opening;
  },

  // Every kept file, as [name, bytes] pairs.
  async files() {
    if (!(await this.open())) return [];
    try {
      const names = await transact(this.db, FilesStore, 'readonly', (store) => store.getAllKeys());
      const contents = await transact(this.db, FilesStore, 'readonly', (store) => store.getAll());
      return names.map((name, i) => [String(name), new Uint8Array(contents[i])]);
    } catch (error) {
      console.warn('Tessera: the kept files could not be read: ' + describe(error));
      return [];
    }
  },

  // Before the game creates a file or opens one for writing: whether the
  // storage takes a write at all (it is there, allowed and not full).
  async writable() {
    if (!(await this.open())) return false;
    try {
      await transact(this.db, ProbeStore, 'readwrite', (store) => store.put(new Uint8Array(512), 'write'));
      return true;
    } catch (error) {
      showNotice('The browser\'s storage refuses to keep files (' + describe(error) + '): saving is not possible.');
      return false;
    }
  },

  async keep(name, bytes) {
    if (!bytes || !(await this.open())) return;
    try {
      await transact(this.db, FilesStore, 'readwrite', (store) => store.put(bytes, name));
    } catch (error) {
      showNotice('The browser\'s storage did not keep ' + name + ' (' + describe(error) + '): it lasts only for this run.');
    }
  },

  // A file gone from the game's folder goes from the storage too.
  async remove(name) {
    if (!(await this.open())) return;
    try {
      await transact(this.db, FilesStore, 'readwrite', (store) => store.delete(name));
    } catch (error) {
      showNotice('The browser\'s storage did not let ' + name + ' go (' + describe(error) + '): it comes back next run.');
    }
  },
};

export const records = {
  load(fs) {
    fs.mkdirTree(RecordsFolder);
    try {
      for (let i = 0; i < window.localStorage.length; i += 1) {
        const key = window.localStorage.key(i);
        if (key && key.startsWith(RecordsKey)) {
          fs.writeFile(RecordsFolder + '/' + key.slice(RecordsKey.length), window.localStorage.getItem(key));
        }
      }
    } catch (error) {
      console.warn('Tessera: the records could not be read: ' + describe(error));
    }
  },

  keep(files) {
    try {
      for (const [name, text] of Object.entries(files)) window.localStorage.setItem(RecordsKey + name, text);
    } catch (error) {
      console.warn('Tessera: the records could not be kept: ' + describe(error));
    }
  },
};

// Before a run starts: the kept files in the game's folder, which becomes
// the current directory, and the records in theirs.
export function fillFolders(fs, kept) {
  fs.mkdir(FolderPath);
  for (const [name, bytes] of kept) {
    try {
      fs.writeFile(FolderPath + '/' + name, bytes);
    } catch (error) {
      console.warn('Tessera: the kept file ' + name + ' was left out: ' + describe(error));
    }
  }
  fs.chdir(FolderPath);
  records.load(fs);
}
