// The format of the page's scripts, its tests and its benchmarks.
export default {
  printWidth: 110,
  singleQuote: true,
};
