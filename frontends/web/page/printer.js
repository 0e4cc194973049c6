// The printer: it collects a job's bytes, and a form feed (or the end of the
// program) hands the job to the browser's print dialog as text.
import { cp437Char } from './cp437.js';
import { describe } from './describe.js';
import { showNotice } from './messages.js';

const printout = document.getElementById('printout');
const FormFeed = 12;
const CarriageReturn = 13;

export const printer = {
  bytes: [],
  jobs: [],

  write(chunk) {
    for (const byte of chunk) this.bytes.push(byte);
    if (chunk.includes(FormFeed)) setTimeout(() => this.flush(), 0);
    return true;
  },

  flush() {
    if (this.bytes.length === 0) return;
    let text = '';
    for (const byte of this.bytes) {
      if (byte === CarriageReturn) continue;
      text += cp437Char(byte);
    }
    this.bytes = [];
    this.jobs.push(text);
    printout.textContent = '';
    for (const pageText of text.split('\f')) {
      if (pageText.trim() === '') continue;
      const page = document.createElement('div');
      page.className = 'page';
      page.textContent = pageText;
      printout.appendChild(page);
    }
    window.dispatchEvent(new CustomEvent('tessera-print', { detail: text }));
    try {
      window.print();
    } catch (error) {
      showNotice('The order form could not be printed (' + describe(error) + ').');
    }
  },
};
