// The lint of the page's scripts, its tests and its benchmarks, run from the
// repository's top: `testing/node_modules/.bin/eslint --config testing/eslint.config.mjs`.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['**/*.js', '**/*.mjs'],
    languageOptions: { ecmaVersion: 2023, sourceType: 'module' },
    rules: {
      'no-shadow': 'error',
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'prefer-const': 'error',
      eqeqeq: 'error',
    },
  },
  // The page's modules, in the browser.
  { files: ['platform/web/page/*.js'], languageOptions: { globals: globals.browser } },
  // The service worker is a classic script of its own.
  {
    files: ['platform/web/page/offline.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  // Node drives the browser, and hands functions to the page to run there.
  {
    files: ['tests/web/**/*.mjs', 'bench/web_*.mjs', 'testing/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
