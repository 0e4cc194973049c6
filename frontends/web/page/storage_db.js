// The browser's storage (IndexedDB), opened in this one place: by the page
// for the game's folder (database tessera) and by the solver's workers for
// their tables (tessera-solver). Opening never throws and never waits long:
// a storage that is missing, refused, held by another tab or silent gives the
// reason, and the page and the hints go on without it.
import { describe } from './describe.js';

// A storage that never answers must not keep Play from being offered, nor
// hold the hints up.
const AnswerMs = 3000;

// Database `name` at `version`, with the object stores `stores` made when it
// is new: { db } once open, or { refused: why }.
export function openDatabase(name, version, stores) {
  return new Promise((resolve) => {
    let settled = false;
    const settle = (db, why) => {
      if (settled) {
        if (db) db.close();
        return;
      }
      settled = true;
      resolve(db ? { db: db } : { refused: why });
    };
    let request;
    try {
      if (!self.indexedDB) return settle(null, 'this browser has no IndexedDB');
      request = self.indexedDB.open(name, version);
    } catch (error) {
      return settle(null, describe(error));
    }
    const silence = setTimeout(() => settle(null, 'the storage did not answer'), AnswerMs);
    request.onupgradeneeded = () => {
      const db = request.result;
      for (const store of stores) {
        if (!db.objectStoreNames.contains(store)) db.createObjectStore(store);
      }
    };
    request.onsuccess = () => {
      clearTimeout(silence);
      const db = request.result;
      // Another tab, or a newer page, upgrading the database: this one lets go.
      db.onversionchange = () => db.close();
      settle(db);
    };
    request.onerror = () => {
      clearTimeout(silence);
      settle(null, describe(request.error));
    };
    request.onblocked = () => {
      clearTimeout(silence);
      settle(null, 'the storage is held by another tab');
    };
  });
}

// `work` done on `store` in one transaction: the result of the request it
// returned, once the transaction is complete, or the storage's error.
export function transact(db, store, mode, work) {
  return new Promise((resolve, reject) => {
    try {
      const transaction = db.transaction(store, mode);
      const request = work(transaction.objectStore(store));
      transaction.oncomplete = () => resolve(request && 'result' in request ? request.result : undefined);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error('the storage refused it'));
    } catch (error) {
      reject(error);
    }
  });
}
