// An error in one line, for the page's messages and the console; the
// solver's workers say theirs the same way.
export function describe(error) {
  if (!error) return 'unknown error';
  if (error.name && error.message) return error.name + ': ' + error.message;
  return String(error.message || error);
}
